// Outputs that would land on each other or on an input, told before anything
// is written: by the file (device and inode, so a second name or a link is
// caught) and by the place in its folder (so two outputs not yet written are).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct NamedPath {
  std::string name;  // what it is, for the message: "--trace", "the record"
  std::string path;
  bool written = false;  // an output; the rest are only read
};

// The first two paths that are one file, at least one of them written (first
// before second in the list), or nullopt. Two paths only read never collide.
std::optional<std::pair<size_t, size_t>> find_one_file_twice(const std::vector<NamedPath>& paths);
