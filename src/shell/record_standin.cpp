// Stand-in until the record file lands.
#include "shell/record.h"

Record read_record() { return Record{}; }
void write_record(const Record&) {}
