/*
 * Replaces bytes outside 32 to 126 with '?', marking cuts with "...".
 */
#include "app/shown_text.h"

std::string shown(const std::string& s, size_t limit) {
  std::string out;
  for (char c : s.substr(0, limit)) out += (c >= 32 && c < 127) ? c : '?';
  if (s.size() > limit) out += "...";
  return out;
}
