// Prints the shortest form of a spread of binary32 values, one a line, so that
// the page's build of write_shortest_float can be held against the native one.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/shortest_float.h"

int main() {
  char text[32];
  for (uint32_t high = 0; high < 512; ++high) {
    for (uint32_t m = 0; m < (1u << 23); m += 65521) {
      for (uint32_t low : {0u, 1u, 0x7fffffu - m}) {
        const uint32_t bits = (high << 23) | ((m + low) & 0x7fffffu);
        float value = 0;  // the page's C++ library has no std::bit_cast
        std::memcpy(&value, &bits, sizeof value);
        if (value != value) continue;
        std::fwrite(text, 1, static_cast<size_t>(write_shortest_float(text, value) - text), stdout);
        std::fputc('\n', stdout);
      }
    }
  }
}
