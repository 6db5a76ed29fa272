#include "engine/io/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

namespace {
// Unset and empty are the same to us: an empty value names no folder.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}
}  // namespace

std::filesystem::path resolveDataFolder(const std::optional<std::string>& commandLineDir) {
  if (commandLineDir && !commandLineDir->empty()) return *commandLineDir;
  if (auto dir = environment("MISHAP_DATA_DIR")) return *dir;
  if (auto xdg = environment("XDG_DATA_HOME")) {
    const std::filesystem::path base(*xdg);
    if (base.is_absolute()) return base / "mishap";
  }
  if (auto home = environment("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "mishap";
  return std::filesystem::path(".") / "mishap-data";
}

void ensureFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw std::runtime_error(
        fmt::format("cannot create the data folder {}: {}", folder.string(), error.message()));
  }
  // create_directories reports success for an existing path without saying what it is.
  if (!std::filesystem::is_directory(folder, error)) {
    throw std::runtime_error(
        fmt::format("cannot use the data folder {}: it exists but is not a folder", folder.string()));
  }
}

void ensureWritableFolder(const std::filesystem::path& folder) {
  ensureFolder(folder);
  // Permissions alone do not tell (a read-only mount, a full disk, an ACL): try it.
  const std::filesystem::path probe = folder / fmt::format(".write-test-{}", ::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::runtime_error(
        fmt::format("cannot write in the data folder {}: {}", folder.string(), std::strerror(errno)));
  }
  ::close(fd);
  ::unlink(probe.c_str());
}

}  // namespace engine
