#include "engine/io/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/vfs.h>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string notAnOutputFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || status.type() == fs::file_type::not_found) return {};  // made by the write, which says why not
  if (status.type() == fs::file_type::fifo) return {};
  if (status.type() == fs::file_type::regular) {
    // The kernel's own files (/proc, /sys) say they are regular, and take a write as a command.
    constexpr long kProcMagic = 0x9fa0, kSysfsMagic = 0x62656572;
    struct statfs where {};
    if (statfs(path.c_str(), &where) == 0 && (where.f_type == kProcMagic || where.f_type == kSysfsMagic))
      return "is a file of the system, not a regular file or a pipe";
    return {};
  }
  if (status.type() == fs::file_type::directory) return "is a folder";
  return "is not a regular file or a pipe";
}

void removePartialFile(const fs::path& path) {
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::regular) fs::remove(path, ec);
}

bool writeWholeFile(const fs::path& path, std::string_view bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  if (!ok) error = std::strerror(errno);
  // The close writes what is still buffered, and may fail too.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) removePartialFile(path);
  return ok;
}

}  // namespace engine
