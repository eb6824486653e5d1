// The play loop's side of the trace: while it is off, a pass pays one null test.
#pragma once

struct PlayTrace;
extern PlayTrace* play_trace;  // null while no trace is written

// At the pass's first key poll: remembers the tick for the pass's line.
void note_trace_tick(PlayTrace& trace);
// After the pass's draw_player: one line of GameState.
void write_trace_line(PlayTrace& trace);

// A number as the trace writes it: the shortest decimal that reads back to the
// same value (write_shortest_float). Returns the end; needs 32 characters.
char* write_trace_number(char* out, float value);
