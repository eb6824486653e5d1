// Every file the program writes goes through here. An output is written under
// a fresh name beside its path (created exclusively, never through a link) and
// put in place by a rename: what stood at the path is never truncated, written
// through or removed, only replaced when the output is whole. A link at the
// path is replaced by the file, its target untouched.
#pragma once
#include <cstdio>
#include <string>

#include "platform/file_safety.h"

// Why path cannot take an output, in a few words ("a folder, not a file", "not
// a regular file", "no folder 'x'"), or "" when it can: nothing there, a
// regular file, or a link (which is replaced, not followed).
std::string output_path_problem(const std::string& path);

// An output on its way: the temporary it is written into, then its place.
struct OutputFile {
  std::string path;
  std::string temporary;  // empty once it is in place
  int fd = -1;            // -1 once the writer took or closed it
  int lock = -1;          // held on the temporary while it is being written
};

// Checks path and creates the temporary (after guard_outputs, first removing
// the temporaries of path that dead runs left, which no writer holds). False,
// with why in a few words, when it cannot; then nothing was created.
bool begin_output(OutputFile& out, const std::string& path, std::string& why);

// Puts the temporary at path, keeping fd open: for an output written as the
// run goes, which is in place from its first line on, so a program killed
// mid-run leaves it where it belongs. With Existing::keep something standing
// at path is not replaced ("File exists"). On failure the temporary is removed.
bool place_output(OutputFile& out, Existing existing, std::string& why);

// An output written as the run goes, as a stream (fopen's mode), in place from
// its start: nullptr, with why, when it cannot be made; then nothing was left.
std::FILE* open_output_in_place(const std::string& path, const char* mode, std::string& why);

// Closes fd if the writer has not, and puts the output in place unless it is.
// False, with why, when either fails; then the temporary is removed.
bool finish_output(OutputFile& out, Existing existing, std::string& why);

// Closes fd if open and removes the temporary, only that; an output already in
// place stays.
void abandon_output(OutputFile& out);

// For the native program, called by its entry before any output: each
// temporary is made under its folder's lock, first sweeping what dead runs
// left, and held while it is written so that no other run sweeps it; the
// signal handler below knows of each. The page, whose files are in memory and
// whose run is never killed half-way, links none of it.
void guard_outputs();

// For a headless run: SIGTERM, SIGHUP or SIGINT removes every temporary still
// being written, then ends the program as the signal would.
void abandon_outputs_on_signals();
