#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

// The program's own file, from the system (/proc/self/exe on Linux), links resolved; empty when the system
// cannot say.
std::filesystem::path executablePath();

// Where a program finds its resources when none are named on its command line, with no path built in:
//   1. installed beside the program: <folder of the program>/<installed> (for example
//      ../share/mishap/resources from bin/);
//   2. run from a build tree: a folder "resources" in the program's folder or in any folder above it.
// A place counts only when it holds the marker file, so an unrelated folder of that name is passed over.
struct ResourceSearch {
  std::optional<std::filesystem::path> found;
  std::vector<std::filesystem::path> looked;  // each place tried, in order, for the error that names them
};
ResourceSearch findResources(const std::filesystem::path& executable, const std::filesystem::path& installed,
                             const std::filesystem::path& marker);

}  // namespace engine
