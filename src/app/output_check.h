// Outputs that cannot take a file, or would land on each other or on the
// program's own inputs.
#pragma once
#include "app/options.h"

// Throws UsageError when an output of the command line is no file to write
// (a folder, a FIFO, a device, a path in no folder), is another output, or is
// one of the program's inputs (the sheet, the record, the replayed script, the
// settings).
void refuse_outputs_over_inputs(const Options& o);
