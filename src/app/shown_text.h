// Outside text in a one-line message: printable, and cut short.
#pragma once
#include <cstddef>
#include <string>

// A piece of the command line or a path, fit for a one-line message.
std::string shown(const std::string& s, size_t limit = 60);
