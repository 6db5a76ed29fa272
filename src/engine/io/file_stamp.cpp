/*
 * Turns one stat call and a clock reading into a FileStamp, without opening the file. Since stat
 * follows symbolic links, the stamp describes the link's target.
 */
#include "engine/io/file_stamp.h"

#include <algorithm>
#include <sys/stat.h>
#include <time.h>

namespace engine {

namespace {

std::int64_t nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);  // the clock the file system stamps files with
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modifiedNs = nanoseconds(st.st_mtim);
  stamp.changedNs = nanoseconds(st.st_ctim);
  // A file exactly SETTLE_NS old is still unsettled, as is one dated in the future, whose age
  // comes out negative.
  stamp.settled = nanoseconds(now) - stamp.modifiedNs > SETTLE_NS;
  return stamp;
}

}  // namespace engine
