#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The files a run writes for its user (a trace, a picture): what may be written to, and what is left when a
// write fails (a full disk): nothing of the partial file.

// Empty when the path may take the output: nothing is there yet, or a regular file (replaced) or a pipe is;
// else why not ("is not a regular file or a pipe"). A device or a file of /proc would take the output, or
// part of it, and keep nothing of it.
std::string notAnOutputFile(const std::filesystem::path& path);

// Removes what a failed write left behind: only a regular file, never a device, a pipe or what a link names.
void removePartialFile(const std::filesystem::path& path);

// Writes `bytes` as the whole file, checking every write and the close. On a failure the partial file is
// removed, and `error` says why (the system's reason).
bool writeWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace engine
