// Whether a game controller may be plugged in, from what Linux shows of its
// input devices. SDL's controller support (udev, HIDAPI, the mapping database)
// costs half a megabyte, and most machines never see a controller: it starts
// only once one may be there.
#pragma once
#include <climits>
#include <filesystem>
#include <string_view>

// A device's key capabilities as the kernel writes them (capabilities/key:
// hex words of `word_bits` bits, the most significant first) hold a joystick's
// or a gamepad's buttons. Keyboards and mice have none; malformed text is no.
bool has_controller_buttons(std::string_view key_bits,
                            int word_bits = static_cast<int>(sizeof(long) * CHAR_BIT));

class ControllerWatch {
 public:
  // The input class in sysfs and the device nodes; other roots for tests.
  explicit ControllerWatch(std::filesystem::path sys_input = "/sys/class/input",
                           std::filesystem::path dev_input = "/dev/input");
  ~ControllerWatch();
  ControllerWatch(const ControllerWatch&) = delete;
  ControllerWatch& operator=(const ControllerWatch&) = delete;

  // False where the devices cannot be seen (not Linux, no sysfs): assume one.
  bool can_tell() const;
  // Looks again only when a device node, or the nodes' folder, came or
  // changed since the last call (at each call where nothing can be watched).
  bool may_be_present();

 private:
  bool nodes_changed();
  bool watching() const;
  bool scan() const;

  std::filesystem::path sys_input_, dev_input_;
  int inotify_ = -1;
  int watch_ = -1;         // the nodes' folder
  int parent_watch_ = -1;  // its parent, while the folder is not there
  bool present_ = false;
};
