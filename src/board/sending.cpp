/*
 * Turns an untrusted request body into a checked Sending, or into one sentence of refusal.
 * read_sending tests in order the size, the JSON shape, the name, the key script and the length of
 * the game, and stops at the first failure. The order matters: check_name decodes UTF-8 that the
 * JSON parser has already verified. Keys and link both end as one KeyScript, which
 * write_key_script turns back into the canonical text.
 */
#include "board/sending.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "app/key_link.h"
#include "platform/session/headless.h"

namespace {

constexpr size_t longest_name = 16;

// The next code point of valid UTF-8 (nlohmann has checked it), moving i past it.
uint32_t next_code_point(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(i);
  // The first byte tells the length: C3 is below E0, so two bytes. 0x7F >> 2 leaves the mask 0x1F,
  // C3 keeps 3, and A9 adds its low six bits: 3 * 64 + 41 = 233, an e with an acute accent.
  const size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  uint32_t point = length == 1 ? first : first & (0x7F >> length);
  for (size_t k = 1; k < length && i + k < text.size(); ++k)
    point = (point << 6) | (byte(i + k) & 0x3F);
  i += length;
  return point;
}

// Controls, and the marks that reorder or hide text, print as nothing a reader can check.
bool printable(uint32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0xAD || c == 0x061C || c == 0x180E || c == 0xFEFF) return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F))
    return false;
  if ((c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) return false;
  return true;
}

// These all pass printable, so check_name lets them stand inside a name but refuses a name made of
// nothing else.
bool blank(uint32_t c) {
  return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::string check_name(std::string_view name) {
  size_t count = 0;
  bool seen_mark = false;
  for (size_t i = 0; i < name.size();) {
    const uint32_t c = next_code_point(name, i);
    if (!printable(c)) return "The name may hold only printable characters.";
    if (!blank(c)) seen_mark = true;
    // Counts code points, not bytes: a letter followed by a separate combining accent counts as
    // two.
    ++count;
  }
  if (count == 0 || !seen_mark) return "The name must not be empty.";
  if (count > longest_name) return "The name is longer than 16 characters.";
  return "";
}

std::string write_key_script(const KeyScript& script) {
  std::string text = key_script_header(script.start_tick);
  for (const ScriptedKey& k : script.keys) {
    text += k.quit ? key_script_quit_line(k.tick) : key_script_line(k.tick, k.key);
    text += '\n';
  }
  return text;
}

std::variant<Sending, std::string> read_sending(std::string_view body) {
  if (body.size() > largest_sending) return "The sending is larger than 256 KB.";
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object())
    return "The sending is no JSON object (UTF-8 text).";
  const auto name = json.find("name");
  if (name == json.end() || !name->is_string()) return "The sending has no name.";
  const auto keys = json.find("keys");
  const auto link = json.find("link");
  // Equal means both are missing or both are there; past this test exactly one is present.
  if ((keys == json.end()) == (link == json.end()))
    return "The sending needs either keys or a link, not both.";
  const auto game = keys != json.end() ? keys : link;
  if (!game->is_string()) return "The keys or the link must be text.";

  Sending s;
  s.name = name->get<std::string>();
  if (std::string why = check_name(s.name); !why.empty()) return why;
  const std::string& text = game->get_ref<const std::string&>();
  auto read = keys != json.end() ? parse_key_script(text) : read_key_link(text);
  if (const auto* why = std::get_if<std::string>(&read))
    return (keys != json.end() ? "The keys are no key script: " : "The link carries no game: ") +
           *why + ".";
  s.script = std::get<KeyScript>(std::move(read));
  if (headless_end(s.script, std::nullopt) > longest_game_ticks)
    return "The game is longer than four hours.";
  s.canonical = write_key_script(s.script);
  // A link brings no script text, so the canonical one is kept; a script sent as itself keeps its
  // own wording.
  s.keys = keys != json.end() ? text : s.canonical;
  return s;
}
