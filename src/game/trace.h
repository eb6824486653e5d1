// The play trace: one tab-separated line of GameState per pass.
#pragma once
#include <string>

// Starts writing the trace to path (header line first), replacing what stood
// there. Returns false, with why in a few words, if it cannot be created.
bool open_trace(const std::string& path, std::string& why);
void close_trace();
