/*
 * Puts new text in place of a file in a fixed order of steps: write a temporary sibling, flush it,
 * rename it over the target, then flush the folder entry. A failure up to the rename ends in the
 * catch block, which drops the temporary file and rethrows.
 */
#include "engine/io/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Takes the error code as an argument because a close made before the throw may overwrite errno.
[[noreturn]] void fail(const char* what, const fs::path& file, int error) {
  throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

void writeDurably(const fs::path& file, std::string_view text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", file, errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      fail("cannot write", file, error);
    }
    // A write may accept only part of the text, so the loop resumes after the bytes already taken.
    done += static_cast<std::size_t>(n);
  }
  // Must come before the rename: otherwise a power cut could leave the new name pointing at
  // unwritten contents.
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    fail("cannot flush", file, error);
  }
  if (::close(fd) != 0) fail("cannot close", file, errno);
}

}  // namespace

void replaceFileAtomically(const fs::path& file, std::string_view text) {
  fs::path temporary = file;
  temporary += ".tmp-" + std::to_string(::getpid());
  try {
    writeDurably(temporary, text);
    fs::rename(temporary, file);
  } catch (const fs::filesystem_error&) {
    // The overload that reports through a code keeps a failed removal from replacing the original
    // exception.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
  // So the rename itself survives a power cut. Best effort: some file systems refuse to sync a folder.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace engine
