/*
 * Turns a key script into the tail of a link and back. Writing makes lines with tick differences,
 * deflates them and puts them in base64url behind the marker; reading undoes these steps in
 * reverse, and a step that fails ends it with a one-line reason. The lines read back are rebuilt
 * as script lines and handed to the key script reader, which judges them. The data's length is
 * bounded before decoding, and the text's while it inflates.
 */
#include "app/key_link.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr std::string_view marker = "#keys=";
constexpr std::string_view link_header = "flumberdash-link 1";
// A link is typed, pasted and kept in an address bar: a megabyte is none.
constexpr size_t longest_data = 1 << 20;
// Deflate can grow a thousandfold; the keys of days of play fit in this.
constexpr size_t longest_text = 16 << 20;

constexpr char base64url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Bytes enter at the low end of bits and leave six at a time from the top of the held ones; no '='
// padding is written. The byte 77 gives 19, 'T', and leaves two bits.
std::string encode_base64url(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  uint32_t bits = 0;
  int held = 0;
  for (char c : bytes) {
    bits = (bits << 8) | static_cast<uint8_t>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += base64url[(bits >> held) & 63];
    }
  }
  // The last two or four bits are filled up with zeros on the right: for the byte 77 the remaining
  // 01 becomes 010000, 16, so the whole is "TQ".
  if (held > 0) out += base64url[(bits << (6 - held)) & 63];
  return out;
}

std::optional<std::string> decode_base64url(std::string_view text) {
  std::array<int, 256> value{};
  // The -1 left in place marks characters outside the alphabet, which make the decoder refuse the
  // text.
  value.fill(-1);
  for (int i = 0; i < 64; ++i) value[static_cast<uint8_t>(base64url[i])] = i;
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // One character over a multiple of four carries six bits, too few for a byte, so no encoder ends
  // that way.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int held = 0;
  for (char c : text) {
    const int v = value[static_cast<uint8_t>(c)];
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    held += 6;
    // Bits left at the end, fewer than eight, are the encoder's filling and are dropped: "TQ"
    // holds twelve bits, gives 77 and leaves four.
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xff);
    }
  }
  return out;
}

std::string deflate_raw(const std::string& text) {
  z_stream z{};
  // Negative window bits mean raw deflate, without zlib's header and checksum; inflate_raw has to
  // use the same -15.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so the single call with Z_FINISH can complete; the
  // string is then cut to the bytes produced.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The inflated text, never more than longest_text; or nullopt and a reason.
std::optional<std::string> inflate_raw(const std::string& bytes, std::string& reason) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) {
    reason = "cannot inflate the link's keys";
    return std::nullopt;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 65536> piece{};
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(piece.data());
    z.avail_out = piece.size();
    status = inflate(&z, Z_NO_FLUSH);
    out.append(piece.data(), piece.size() - z.avail_out);
    // Checked after each piece, so a small link that swells enormously is stopped at most one 64
    // KB piece past the bound. The status set here only ends the loop.
    if (out.size() > longest_text) status = Z_MEM_ERROR;
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // cut short
  }
  // The stream must reach its own end and use up the input: data cut short and data with bytes
  // after the end are both refused.
  const bool ended = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (out.size() > longest_text) {
    reason = "the link's keys are larger than 16 MB";
    return std::nullopt;
  }
  if (!ended) {
    reason = "the link's keys are damaged (they do not inflate)";
    return std::nullopt;
  }
  return out;
}

// What the page and the board take as one game to play or judge.
std::string too_long_a_game() {
  return "the game runs past four hours (" + std::to_string(longest_game_ticks) + " ticks)";
}

// A tick difference, the digits alone, at most ten of them.
std::optional<uint64_t> read_difference(std::string_view digits) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// The link's lines become the script's: "D NAME" is "T NAME" with the sum of
// the differences so far. Anything else goes to the script reader as it is,
// which says what is wrong with it.
std::variant<KeyScript, std::string> read_link_text(std::string_view text) {
  KeyScriptReading reading;
  uint64_t tick = 0;
  bool first = true;
  size_t line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    if (first) {
      if (line != link_header) return std::string("not a link to a game (its keys have no header)");
      first = false;
      take_key_script_line(reading, "flumberdash-keys 2");
      continue;
    }
    std::string as_script(line);
    const size_t gap = line.find(' ');
    if (gap != std::string_view::npos) {
      // Only a line that begins with a number is rewritten: after "139 x", the line "12 Up"
      // becomes "151 Up". The start line begins with a word, so it passes unchanged and adds
      // nothing to the sum.
      if (const std::optional<uint64_t> difference = read_difference(line.substr(0, gap))) {
        tick += *difference;
        // Checking after each addition keeps the sum far from overflow, as one difference has at
        // most ten digits.
        if (tick > longest_game_ticks)
          return "the link's keys, line " + std::to_string(line_number) + ": " + too_long_a_game();
        as_script = std::to_string(tick) + std::string(line.substr(gap));
      }
    }
    if (std::optional<std::string> reason = take_key_script_line(reading, as_script))
      return "the link's keys, " + *reason;
  }
  if (first) return std::string("not a link to a game (its keys are empty)");
  return finish_key_script(reading);
}

}  // namespace

// The keys must be in tick order, since the differences are unsigned and an earlier tick would
// wrap round. The first is counted from 0, so ticks 139 and 151 are written as 139 and 12.
std::string key_link_fragment(const KeyScript& script) {
  std::string text =
      std::string(link_header) + "\nstart " + std::to_string(script.start_tick) + "\n";
  uint32_t last = 0;
  for (const ScriptedKey& k : script.keys) {
    text += std::to_string(k.tick - last) + ' ';
    text += k.quit ? "Quit" : k.key ? key_name(*k.key) : "Shift";
    text += '\n';
    last = k.tick;
  }
  return std::string(marker) + encode_base64url(deflate_raw(text));
}

std::optional<std::string> refuse_key_link(const KeyScript& script, std::string_view fragment) {
  // Looking at the last key is enough because the keys are in tick order.
  if (!script.keys.empty() && script.keys.back().tick > longest_game_ticks)
    return too_long_a_game();
  // The same bound read_key_link puts on the data, with the marker's length added because the
  // fragment includes it.
  if (fragment.size() > marker.size() + longest_data)
    return "its link would be " + std::to_string(fragment.size() >> 10) +
           " KB, longer than a link may be (a megabyte)";
  return std::nullopt;
}

bool is_key_link(std::string_view text) {
  return text.find(marker) != std::string_view::npos;
}

std::variant<KeyScript, std::string> read_key_link(std::string_view link) {
  const size_t at = link.find(marker);
  if (at == std::string_view::npos) return std::string("not a link to a game (no #keys=)");
  std::string_view data = link.substr(at + marker.size());
  // The data ends at the first '&', a character base64url never uses, so further parameters may
  // follow it in the address.
  data = data.substr(0, data.find('&'));
  if (data.empty()) return std::string("the link carries no keys after #keys=");
  if (data.size() > longest_data) return std::string("the link is longer than a megabyte");
  const std::optional<std::string> bytes = decode_base64url(data);
  if (!bytes) return std::string("the link's keys are damaged (not base64url)");
  std::string reason;
  const std::optional<std::string> text = inflate_raw(*bytes, reason);
  if (!text) return reason;
  return read_link_text(*text);
}
