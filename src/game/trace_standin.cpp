// Stand-in until the play trace lands.
#include "game/trace.h"

bool open_trace(const std::string&) {
  return true;
}
void close_trace() {}
