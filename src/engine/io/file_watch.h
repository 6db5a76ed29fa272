#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

// Tells when a file changed on disk, by its modification time and size, looked at when asked (the caller
// polls, a few times a second at most). A file that disappears, or comes back, counts as a change; a write
// the owner made itself is taken in with `rebase`, so that only other programs' writes are reported.
class FileWatch {
 public:
  explicit FileWatch(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }
  // Whether the file differs from when it was last seen (at construction, the last `changed` that answered
  // true, or `rebase`). Never throws.
  bool changed();
  // Takes the file as it is now as seen.
  void rebase();

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  std::optional<Stamp> look() const;

  std::filesystem::path file_;
  std::optional<Stamp> seen_;
};

}  // namespace engine
