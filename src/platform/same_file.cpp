// Telling whether two of the program's paths are one file.
#include "platform/same_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Identity {
  std::optional<std::pair<dev_t, ino_t>> file;  // what the path opens now
  std::vector<std::string> places;              // where it is read, or written
};

// Where path leads, every link followed.
std::string leads_to(const fs::path& path) {
  std::error_code e;
  const fs::path whole = fs::weakly_canonical(fs::absolute(path, e), e);
  return e ? fs::absolute(path, e).lexically_normal().string() : whole.string();
}

// An output replaces the entry in its folder, a link there included; a read
// goes where the links lead.
Identity identity_of(const NamedPath& p) {
  Identity id;
  struct stat st {};
  if (!p.path.empty() && ::stat(p.path.c_str(), &st) == 0) id.file = {st.st_dev, st.st_ino};
  if (p.path.empty()) return id;
  id.places.push_back(leads_to(p.path));
  const fs::path path(p.path);
  const fs::path base = path.filename();
  if (p.written && !base.empty() && base != "." && base != "..") {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    id.places.push_back((fs::path(leads_to(folder)) / base).string());
  }
  return id;
}

bool same(const Identity& a, const Identity& b) {
  if (a.file && b.file && *a.file == *b.file) return true;
  return std::any_of(a.places.begin(), a.places.end(), [&](const std::string& place) {
    return std::find(b.places.begin(), b.places.end(), place) != b.places.end();
  });
}

}  // namespace

std::optional<std::pair<size_t, size_t>> find_one_file_twice(const std::vector<NamedPath>& paths) {
  std::vector<Identity> ids;
  ids.reserve(paths.size());
  for (const NamedPath& p : paths) ids.push_back(identity_of(p));
  for (size_t second = 0; second < paths.size(); ++second)
    for (size_t first = 0; first < second; ++first)
      if ((paths[first].written || paths[second].written) && same(ids[first], ids[second]))
        return std::make_pair(first, second);
  return std::nullopt;
}
