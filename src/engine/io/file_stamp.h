#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

// What the file system says about a file without reading it: enough to tell that a file read before is still
// the same text. A rewrite in place changes the size or the modification time, a replace by rename the
// inode. Times only have the resolution of the file system's clock, so a file written again within the same
// tick with the same size would look unchanged: a stamp taken while the file is that young is not `settled`,
// and a reader should not trust it to stand for the text.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // since the epoch
  std::int64_t changedNs = 0;   // status change, which any write and rename also move
  // The modification time lay further back than SETTLE_NS when the stamp was taken. (A tool that dates a
  // file back moves only that time; the status change time, which it cannot set, still tells the stamps
  // apart.)
  bool settled = false;

  static constexpr std::int64_t SETTLE_NS = 1'000'000'000;

  // Nullopt when the file cannot be looked at.
  static std::optional<FileStamp> of(const std::filesystem::path& file);

  // The same file with the same text, as far as the stamps can tell. Unsettled stamps never match.
  bool sameAs(const FileStamp& other) const {
    return settled && other.settled && device == other.device && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs && changedNs == other.changedNs;
  }
};

}  // namespace engine
