#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The folder that holds the player's data (preferences, logs). First match wins:
//   1. the --data-dir value from the command line, when given and non-empty;
//   2. $MISHAP_DATA_DIR, when set and non-empty (tests point this at a scratch folder);
//   3. $XDG_DATA_HOME/mishap, when XDG_DATA_HOME is set, non-empty and absolute (the XDG rules say to
//      ignore a relative value);
//   4. $HOME/.local/share/mishap, when HOME is set and non-empty;
//   5. ./mishap-data, so a machine without HOME still runs.
// Only looks at the environment; nothing is created.
std::filesystem::path resolveDataFolder(const std::optional<std::string>& commandLineDir);

// Creates the folder and its parents when missing. Throws std::runtime_error naming the folder when it
// cannot be created or something that is not a folder is in the way.
void ensureFolder(const std::filesystem::path& folder);

// ensureFolder, then makes and removes a file in it. Throws std::runtime_error naming the folder and the
// reason when the player's data could not be kept there.
void ensureWritableFolder(const std::filesystem::path& folder);

}  // namespace engine
