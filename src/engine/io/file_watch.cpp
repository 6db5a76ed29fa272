/*
 * Polls a file's time and size and compares them with the last look, where an empty optional
 * stands for a file that cannot be examined.
 */
#include "engine/io/file_watch.h"

#include <system_error>
#include <utility>

namespace engine {

// look() reads file_, so file_ must stay declared before seen_.
FileWatch::FileWatch(std::filesystem::path file) : file_(std::move(file)), seen_(look()) {}

std::optional<FileWatch::Stamp> FileWatch::look() const {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file_, error);
  if (error) return std::nullopt;
  const auto size = std::filesystem::file_size(file_, error);
  if (error) return std::nullopt;
  return Stamp{time, size};
}

bool FileWatch::changed() {
  std::optional<Stamp> now = look();
  if (now == seen_) return false;
  seen_ = std::move(now);
  return true;
}

void FileWatch::rebase() {
  seen_ = look();
}

}  // namespace engine
