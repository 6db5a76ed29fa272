#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Replaces `file` with `text` so that a reader (or a power cut) sees the old file or the new one, never a
// part: the text goes to a temporary file in the same folder, is flushed to the disk and renamed over the
// old one. Throws std::filesystem::filesystem_error naming the step and the file; the old file is then left
// as it was and the temporary one removed.
void replaceFileAtomically(const std::filesystem::path& file, std::string_view text);

}  // namespace engine
