// Reading a key script from its file, in pieces.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/file_safety.h"
#include "platform/session/key_script.h"

std::variant<KeyScript, std::string> read_key_script_file(const std::string& path,
                                                          const std::string& shown_path,
                                                          size_t piece_size) {
  const auto cannot_read = [&](const std::string& why) {
    return "cannot read key script '" + shown_path + "': " + why;
  };
  const InputFile in = open_regular_file(path);
  if (in.fd < 0) return cannot_read(in.reason);
  KeyScriptReading reading;
  std::optional<std::string> reason;
  int error = 0;
  try {
    // A size of 0 is raised to 1, because a read of zero bytes returns 0 and the loop would take
    // that for the end of the file.
    std::vector<char> piece(piece_size == 0 ? 1 : piece_size);
    std::string line;  // the start of a line the last piece cut
    for (;;) {
      const ssize_t n = ::read(in.fd, piece.data(), piece.size());
      // A signal that interrupts the read is no failure; the same piece is asked for again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : 0;
        break;
      }
      std::string_view rest(piece.data(), static_cast<size_t>(n));
      for (size_t end; !reason && (end = rest.find('\n')) != std::string_view::npos;
           rest.remove_prefix(end + 1)) {
        // A line that lies whole in the piece is parsed where it stands, without a copy. One that
        // was cut is joined first: "50 En" kept from the last piece and "ter" from this one give
        // "50 Enter".
        if (line.empty()) {
          reason = take_key_script_line(reading, rest.substr(0, end));
        } else {
          line.append(rest.substr(0, end));
          reason = take_key_script_line(reading, line);
          line.clear();
        }
      }
      if (reason) break;
      // Held only up to one byte past the longest line, enough to refuse it.
      line.append(rest.substr(
          0, longest_key_script_line + 1 - std::min(line.size(), longest_key_script_line + 1)));
      // With 200 bytes held, at most 57 more are taken, and the resulting 257 are enough for
      // take_key_script_line to refuse the line with its own reason.
      if (line.size() > longest_key_script_line) {
        reason = take_key_script_line(reading, line);
        break;
      }
    }
    // The last line may have no '\n'. After a read error it is left alone, since it may be only
    // half a line.
    if (!reason && error == 0 && !line.empty()) reason = take_key_script_line(reading, line);
  } catch (const std::bad_alloc&) {
    ::close(in.fd);
    return "key script '" + shown_path + "' has more keys than memory holds";
  }
  ::close(in.fd);
  if (error != 0) return cannot_read(std::strerror(error));
  if (reason) return shown_path + ": " + *reason;
  auto script = finish_key_script(reading);
  if (auto* why = std::get_if<std::string>(&script)) return shown_path + ": " + *why;
  return script;
}
