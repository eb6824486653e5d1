/*
 * Tells whether a controller may be there by scanning the device nodes and sysfs, and keeps the
 * answer for as long as inotify reports no change. may_be_present first drains the pending events,
 * then sets up the watches that are lacking, and scans last. For an event device the scan parses
 * the key bit mask and tests it for controller buttons. Without inotify each call scans again.
 */
#include "platform/sdl/controller_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace fs = std::filesystem;

namespace {

// The kernel's button codes (linux/input-event-codes.h): BTN_JOYSTICK to
// BTN_DEAD, BTN_GAMEPAD (BTN_SOUTH) to BTN_THUMBR, and the BTN_TRIGGER_HAPPY
// buttons of pads with more than those.
struct Range {
  int first, last;
};
constexpr Range controller_buttons[] = {{0x120, 0x13e}, {0x2c0, 0x2e7}};

std::string read_small_file(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  // One read is enough for a mask of up to 1024 bytes. A failed or empty read gives an empty
  // string, which counts as no buttons.
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\t';
}

}  // namespace

// Parses the words in the order written, reverses them so that the lowest bits come first, then
// tests each button's bit. With 64-bit words, button 0x130 (304) is bit 48 of word 4, so
// "1000000000000 0 0 0 0" holds it.
bool has_controller_buttons(std::string_view key_bits, int word_bits) {
  if (word_bits <= 0 || word_bits > 64) return false;
  std::vector<uint64_t> words;
  const char* p = key_bits.data();
  const char* const end = p + key_bits.size();
  for (;;) {
    while (p != end && is_space(*p)) ++p;
    if (p == end) break;
    const char* const word_end = std::find_if(p, end, is_space);
    uint64_t word = 0;
    const auto [stop, error] = std::from_chars(p, word_end, word, 16);
    // A word with a stray character stops short of word_end, and one too big for 64 bits sets the
    // error; either way the whole text is refused.
    if (error != std::errc() || stop != word_end) return false;
    // The first test keeps the shift defined: shifting a 64-bit value by 64 is not.
    if (word_bits < 64 && (word >> word_bits) != 0) return false;
    words.push_back(word);
    p = word_end;
  }
  std::reverse(words.begin(), words.end());  // now word i holds bits i * word_bits on
  for (const Range& r : controller_buttons)
    for (int bit = r.first; bit <= r.last; ++bit) {
      const auto w = static_cast<size_t>(bit / word_bits);
      // A mask may have fewer words than the highest button needs; bits past its end count as
      // clear.
      if (w < words.size() && ((words[w] >> (bit % word_bits)) & 1) != 0) return true;
    }
  return false;
}

ControllerWatch::ControllerWatch(fs::path sys_input, fs::path dev_input)
    : sys_input_(std::move(sys_input)), dev_input_(std::move(dev_input)) {
#if defined(__linux__)
  // Non-blocking, so that the read loop in nodes_changed ends on an empty queue instead of
  // waiting. If this fails, inotify_ stays negative and no watch is ever set.
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#endif
}

ControllerWatch::~ControllerWatch() {
  if (inotify_ >= 0) close(inotify_);
}

bool ControllerWatch::can_tell() const {
#if defined(__linux__)
  std::error_code e;
  return fs::is_directory(sys_input_, e);
#else
  return false;
#endif
}

bool ControllerWatch::may_be_present() {
#if defined(__linux__)
  if (inotify_ >= 0) {
    // Must run before watching(): draining the events may reset a watch whose folder went, and
    // that has to lead to a new watch below.
    const bool changed = nodes_changed();
    if (watching() && !changed) return present_;
    if (watch_ < 0) {
      // Watched before the look, so that nothing comes unseen in between.
      watch_ = inotify_add_watch(inotify_, dev_input_.c_str(), IN_CREATE | IN_ATTRIB);
      // With no folder yet, its parent says when one comes.
      if (watch_ < 0 && parent_watch_ < 0)
        parent_watch_ = inotify_add_watch(inotify_, dev_input_.parent_path().c_str(), IN_CREATE);
    }
    // The parent's watch has done its work once the folder itself is watched. Removing it queues
    // an IN_IGNORED event, which costs one more scan at the next call.
    if (watch_ >= 0 && parent_watch_ >= 0) {
      inotify_rm_watch(inotify_, parent_watch_);
      parent_watch_ = -1;
    }
  }
#endif
  present_ = scan();
  return present_;
}

bool ControllerWatch::watching() const {
  return watch_ >= 0 || parent_watch_ >= 0;
}

bool ControllerWatch::nodes_changed() {
  bool changed = false;
#if defined(__linux__)
  alignas(inotify_event) char buffer[4096];
  ssize_t n = 0;
  // Reads until the queue is empty, so that old events don't force a scan at a later call. Any
  // event counts as a change, whatever its name.
  while ((n = read(inotify_, buffer, sizeof buffer)) > 0) {
    changed = true;
    for (const char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      // A folder that went is watched anew.
      if ((event->mask & IN_IGNORED) != 0 && event->wd == watch_) watch_ = -1;
      if ((event->mask & IN_IGNORED) != 0 && event->wd == parent_watch_) parent_watch_ = -1;
      // Events vary in length: each is followed by len bytes of name, padding included.
      p += sizeof(inotify_event) + event->len;
    }
  }
#endif
  return changed;
}

// A joystick node (joydev takes only joysticks), or an input device with a
// controller's buttons.
bool ControllerWatch::scan() const {
  // The error_code overloads keep a missing or unreadable folder from throwing; its loop just
  // ends.
  std::error_code e;
  auto starts = [](const fs::path& p, std::string_view prefix) {
    return p.filename().native().starts_with(prefix);
  };
  for (fs::directory_iterator it(dev_input_, e), end; !e && it != end; it.increment(e))
    if (starts(it->path(), "js")) return true;
  e.clear();
  for (fs::directory_iterator it(sys_input_, e), end; !e && it != end; it.increment(e)) {
    const fs::path& device = it->path();
    if (starts(device, "js")) return true;
    if (starts(device, "event") &&
        has_controller_buttons(read_small_file(device / "device/capabilities/key")))
      return true;
  }
  return false;
}
