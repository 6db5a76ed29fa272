/*
 * Replaces a file's content by writing a temporary beside it and renaming that over the target, so
 * a reader opening the path finds the old text or the new, not a partial one. The temporary's name
 * carries the writer's process id. The cleanup reads that id back and deletes leftovers whose
 * process is gone, so the naming and the parsing must change together.
 */
#include "engine/io/atomic_file.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

fs::path temporaryOf(const fs::path& file) {
  fs::path temporary = file;
  temporary += std::string(kTemporaryMark) + std::to_string(::getpid());
  return temporary;
}

// The process id in a temporary file's name ("scene.json.tmp-4711"), or 0 when the name is not one.
pid_t writerOf(std::string_view name, std::string_view of) {
  // The last mark counts: "a.tmp-b.tmp-12" belongs to "a.tmp-b", writer 12.
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  if (!of.empty() && name.substr(0, mark) != of) return 0;
  const std::string_view digits = name.substr(mark + kTemporaryMark.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The digits must fill the rest of the name, so "12x" is refused. Zero and negative ids are
  // refused too, because kill() takes them as process groups.
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return 0;
  return pid;
}

bool alive(pid_t pid) {
  // EPERM: there is such a process, only not ours to signal.
  return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

[[noreturn]] void fail(const char* what, const fs::path& file, int error) {
  throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

void writeDurably(const fs::path& file, std::string_view text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", file, errno);
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text; the loop goes on from what was accepted.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since close() can overwrite errno.
      const int error = errno;
      ::close(fd);
      fail("cannot write", file, error);
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the caller renames, or a power cut could leave the final name on missing
  // content.
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    fail("cannot flush", file, error);
  }
  if (::close(fd) != 0) fail("cannot close", file, errno);
}

}  // namespace

void replaceFileAtomically(const fs::path& file, std::string_view text) {
  const fs::path temporary = temporaryOf(file);
  try {
    writeDurably(temporary, text);
    fs::rename(temporary, file);
  } catch (const fs::filesystem_error&) {
    // A failed removal must not replace the error being rethrown.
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

// An empty `of` matches temporaries of any file; an unreadable folder gives an empty list.
std::vector<fs::path> removeStaleTemporaries(const fs::path& folder, std::string_view of) {
  std::vector<fs::path> removed;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    const pid_t writer = writerOf(path.filename().string(), of);
    if (writer == 0 || it->is_symlink(error) || !it->is_regular_file(error) || alive(writer)) continue;
    if (std::error_code gone; fs::remove(path, gone)) removed.push_back(path);
  }
  return removed;
}

}  // namespace engine
