// Writes flumb.yah holding no record yet (level 0 on mode 1) into the current
// folder, in the game's own writing: the record an installation starts from.
#include "record/record.h"

int main() {
  write_record(Record{});
  return 0;
}
