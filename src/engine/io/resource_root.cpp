/*
 * Tests candidate folders for the marker file and stops at the first hit, recording each before
 * its test so a miss can still be explained.
 */
#include "engine/io/resource_root.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

fs::path executablePath() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self;
}

ResourceSearch findResources(const fs::path& executable, const fs::path& installed, const fs::path& marker) {
  ResourceSearch search;
  if (executable.empty()) return search;
  auto holdsMarker = [&](const fs::path& place) {
    search.looked.push_back(place);
    std::error_code error;
    return fs::is_regular_file(place / marker, error);
  };
  const fs::path folder = executable.parent_path();
  // Folds ".." as text: /opt/bin with ../share/x gives /opt/share/x.
  if (const fs::path beside = (folder / installed).lexically_normal(); holdsMarker(beside)) {
    search.found = beside;
    return search;
  }
  for (fs::path up = folder;; up = up.parent_path()) {
    if (holdsMarker(up / "resources")) {
      search.found = up / "resources";
      return search;
    }
    // The root is its own parent, so without this stop the climb would never end; a relative path
    // ends at empty.
    if (up == up.parent_path() || up.empty()) break;
  }
  return search;
}

}  // namespace engine
