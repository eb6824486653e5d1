// The page writes no play trace (it has no --trace), and the play trace's writer
// needs std::to_chars for float, which the browser's C++ library lacks: the web
// build leaves src/game/trace.cpp out and the play loop finds the trace off.
#include "game/trace_pass.h"

PlayTrace* play_trace = nullptr;

void note_trace_tick(PlayTrace& /*trace*/) {}
void write_trace_line(PlayTrace& /*trace*/) {}

char* write_trace_number(char* out, float /*value*/) {
  return out;
}
