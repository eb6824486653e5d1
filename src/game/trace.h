// The play trace: one tab-separated line of GameState per pass.
#pragma once
#include <string>

// Starts writing the trace to path (header line first). Returns false if it
// cannot be created.
bool open_trace(const std::string& path);
void close_trace();
