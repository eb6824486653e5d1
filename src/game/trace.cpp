// The play trace: a header line, then one tab-separated line of GameState a pass,
// buffered and written out in large blocks.
#include "game/trace.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "game/game_state.h"
#include "game/trace_pass.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"

namespace {

constexpr size_t flush_size = 1 << 16;
constexpr const char* header =
    "tick\tkey_text\tplayer_x\tplayer_y\tplayer_dir\tplayer_step\titem1_x\titem1_y\titem1_w\t"
    "item1_h\titem1_kind\titem1_state\titem2_x\titem2_y\titem2_w\titem2_h\titem2_kind\t"
    "item2_state\tshot_x\tshot_y\tshot_dir\tshot_travel\tshot_frame\tweight\tpower_roll\t"
    "power_state\tlevel\tmode\tcheat_step\n";

}  // namespace

struct PlayTrace {
  std::FILE* file = nullptr;
  std::string buffer;
  uint64_t pass_tick = 0;

  void flush() {
    std::fwrite(buffer.data(), 1, buffer.size(), file);
    buffer.clear();
  }
  ~PlayTrace() {
    flush();
    std::fclose(file);
  }
};

namespace {

// Owns the trace so that it is flushed however the program ends.
std::unique_ptr<PlayTrace> open_play_trace;

void append_number(std::string& out, float value) {
  char digits[32];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out += '\t';
  out.append(digits, end);
}

}  // namespace

PlayTrace* play_trace = nullptr;

bool open_trace(const std::string& path) {
  close_trace();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  open_play_trace = std::make_unique<PlayTrace>();
  open_play_trace->file = file;
  open_play_trace->buffer.reserve(flush_size + 1024);
  open_play_trace->buffer = header;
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

void write_trace_line(PlayTrace& trace) {
  std::string& out = trace.buffer;
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, trace.pass_tick).ptr;
  out.append(digits, end);
  out += '\t';
  out += key_text_name(game.key_text);
  for (float value :
       {game.player_x,    game.player_y,  game.player_dir, game.player_step, game.item1_x,
        game.item1_y,     game.item1_w,   game.item1_h,    game.item1_kind,  game.item1_state,
        game.item2_x,     game.item2_y,   game.item2_w,    game.item2_h,     game.item2_kind,
        game.item2_state, game.shot_x,    game.shot_y,     game.shot_dir,    game.shot_travel,
        game.shot_frame,  game.weight,    game.power_roll, game.power_state, game.level,
        game.mode,        game.cheat_step}) {
    append_number(out, value);
  }
  out += '\n';
  if (out.size() >= flush_size) trace.flush();
}
