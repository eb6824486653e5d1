// toml++'s parser, compiled once and without coverage: the settings target
// steers by the reader's own branches, and the parser runs at its own speed.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
