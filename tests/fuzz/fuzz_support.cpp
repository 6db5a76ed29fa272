/*
 * One function-local static owns the folder, so writeResource needs no setup call and later calls
 * overwrite files in the same copy. A failed folder creation or write prints a message and aborts.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

struct TemporaryCopy {
  fs::path root;

  TemporaryCopy() {
    std::string pattern = (fs::temp_directory_path() / "mishap-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("fuzz: cannot make a temporary folder");
      std::abort();
    }
    root = fs::path(pattern) / "resources";
    fs::copy(MISHAP_RESOURCES, root, fs::copy_options::recursive);
  }
  ~TemporaryCopy() {
    std::error_code ignored;
    // The parent is the whole mkdtemp folder, including files put beside the resources.
    fs::remove_all(root.parent_path(), ignored);
  }
};

}  // namespace

const fs::path& resourceCopy() {
  static const TemporaryCopy copy;
  return copy.root;
}

const fs::path& writeResource(const fs::path& relative, std::string_view text) {
  const fs::path& root = resourceCopy();
  std::ofstream out(root / relative, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", (root / relative).c_str());
    std::abort();
  }
  return root;
}

}  // namespace fuzz
