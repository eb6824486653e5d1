// Outputs that would land on the program's own inputs.
#pragma once
#include "app/options.h"

// Throws UsageError when an output of the command line is one of the
// program's inputs (the sheet, the record, the replayed script).
void refuse_outputs_over_inputs(const Options& o);
