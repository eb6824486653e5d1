// The mark of the build this window module belongs to: the program loads only
// a module that bears its own.
#ifndef FLUMB_BUILD_ID
#error "FLUMB_BUILD_ID comes from CMakeLists.txt"
#endif

extern "C" {
extern const char flumb_window_build[];
const char flumb_window_build[] = FLUMB_BUILD_ID;
}
