// What the fuzz targets share: the packing of several texts into one corpus file, and a private copy of the
// shipped resources for targets whose reader loads its input (and what that names) through Resources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

// Calls read with each text of the input. A line "%%" separates texts that are read one after the other, so
// that scripts/fuzz can pack the many small inputs the fuzzer keeps into a few files. No text the game could
// read is split by it: JSON escapes a newline inside a string, and "%%" is no command of a script nor a
// preference row.
template <class Read>
void forEachText(const std::uint8_t* data, std::size_t size, Read&& read) {
  constexpr std::string_view kSeparator = "\n%%\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::size_t end = rest.find(kSeparator);
    read(rest.substr(0, end));
    if (end == std::string_view::npos) return;
    rest.remove_prefix(end + kSeparator.size());
  }
}

// A copy of the shipped resources in a fresh temporary folder, made on first use and removed at exit, so
// that an input written into it can name the real templates, sprites and clips, and the repository's own
// files are never written.
const std::filesystem::path& resourceCopy();

// Writes text as the file at a path under the copy and returns the copy's root.
const std::filesystem::path& writeResource(const std::filesystem::path& relative, std::string_view text);

}  // namespace fuzz
