// The play trace: a header line, then one tab-separated line of GameState a pass,
// buffered and written out in large blocks.
#include "game/trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "game/game_state.h"
#include "game/trace_columns.h"
#include "game/trace_pass.h"
#include "platform/key_names.h"
#include "platform/keyboard.h"
#include "platform/output_file.h"
#include "platform/program.h"
#include "platform/shortest_float.h"

struct PlayTrace {
  std::FILE* file = nullptr;
  std::string path;
  std::string buffer;
  uint64_t pass_tick = 0;

  // A trace that cannot be written (a full disk) is said once and then only
  // kept from growing; the run goes on.
  void fail() {
    report_output_failure("cannot write trace '" + path + "': " + std::strerror(errno));
    std::fclose(file);
    file = nullptr;
  }
  void flush() {
    if (file != nullptr && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size())
      fail();
    buffer.clear();
  }
  ~PlayTrace() {
    flush();
    if (file != nullptr && std::fflush(file) != 0) fail();
    if (file != nullptr && std::fclose(file) != 0)
      report_output_failure("cannot write trace '" + path + "': " + std::strerror(errno));
  }
};

PlayTrace* play_trace = nullptr;

namespace {

constexpr size_t flush_size = 1 << 16;
// The header line, made from the columns' list.
std::string trace_header_line() {
  std::string line;
  for (std::string_view name : trace_column_names) {
    if (!line.empty()) line += '\t';
    line += name;
  }
  return line + '\n';
}

#define FLUMB_TRACE_MEMBER(name) &GameState::name,
constexpr std::array traced_fields = {FLUMB_TRACE_FIELDS(FLUMB_TRACE_MEMBER)};
#undef FLUMB_TRACE_MEMBER

// Owns the trace, so that it is flushed however the program ends.
std::unique_ptr<PlayTrace> open_play_trace;

char* write_digits(char* out, uint32_t n) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace

bool open_trace(const std::string& path, std::string& why) {
  close_trace();
  // In place from the start, so a run killed keeps what it wrote.
  std::FILE* file = open_output_in_place(path, "wb", why);
  if (file == nullptr) return false;
  open_play_trace = std::make_unique<PlayTrace>();
  open_play_trace->file = file;
  open_play_trace->path = path;
  open_play_trace->buffer.reserve(flush_size + 1024);
  open_play_trace->buffer = trace_header_line();
  play_trace = open_play_trace.get();
  return true;
}

void close_trace() {
  play_trace = nullptr;
  open_play_trace.reset();
}

void note_trace_tick(PlayTrace& trace) {
  trace.pass_tick = ticks_since_start();
}

// Whole numbers and halves below 100000 are written directly, as the shortest
// form would write them; anything else goes to the shortest form.
char* write_trace_number(char* out, float value) {
  const float twice = value * 2;
  if (value > -100000 && value < 100000 && twice == std::trunc(twice) &&
      !(value == 0 && std::signbit(value))) {
    const int halves = static_cast<int>(twice);
    if (halves < 0) *out++ = '-';
    const auto magnitude = static_cast<uint32_t>(halves < 0 ? -halves : halves);
    out = write_digits(out, magnitude / 2);
    if (magnitude % 2 != 0) {
      *out++ = '.';
      *out++ = '5';
    }
    return out;
  }
  return write_shortest_float(out, value);
}

void write_trace_line(PlayTrace& trace) {
  char line[1024];
  char* out = std::to_chars(line, line + 24, trace.pass_tick).ptr;
  *out++ = '\t';
  if (game.key_text.empty()) {
    out = std::copy_n("none", 4, out);
  } else {
    const std::string name = key_text_name(game.key_text);
    out = std::copy_n(name.data(), std::min<size_t>(name.size(), 64), out);
  }
  for (float GameState::*field : traced_fields) {
    *out++ = '\t';
    out = write_trace_number(out, game.*field);
  }
  *out++ = '\n';
  trace.buffer.append(line, out);
  if (trace.buffer.size() >= flush_size) trace.flush();
}
