// The window tests run SDL in their own process: as the program does (see
// src/app/window_module.cpp), LeakSanitizer is told that libdbus keeps its
// global state to the end by design.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
