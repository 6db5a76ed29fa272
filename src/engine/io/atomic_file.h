#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

// Replaces `file` with `text` so that a reader (or a power cut) sees the old file or the new one, never a
// part: the text goes to a temporary file in the same folder, is flushed to the disk and renamed over the
// old one. Throws std::filesystem::filesystem_error naming the step and the file; the old file is then left
// as it was and the temporary one removed.
void replaceFileAtomically(const std::filesystem::path& file, std::string_view text);

// The temporary files that replaceFileAtomically leaves behind when its process is killed mid-write:
// "<name>.tmp-<pid>" in `folder`, whole or cut short. Removes those of processes no longer alive (a save
// going on now keeps its file) and returns what it removed. With `of`, only the temporaries of the file of
// that name. Files of any other name, other kinds of entry and other folders are left alone; a folder that is
// not there has none. Throws nothing: a file that cannot be removed is not in the result.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& folder,
                                                          std::string_view of = {});

}  // namespace engine
