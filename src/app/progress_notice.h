#pragma once

#include <filesystem>
#include <string_view>

namespace engine {
class World;
}

namespace app {

inline constexpr std::string_view kProgressNotKept =
    "Progress will not be saved: the data folder cannot be written.";
inline constexpr std::string_view kProgressNotKeptFolderInTheWay =
    "Progress will not be saved: its save file is a folder.";
inline constexpr std::string_view kProgressNotKeptReadOnly =
    "Progress will not be saved: the save file is read-only.";
inline constexpr std::string_view kProgressNotKeptUnreadable =
    "Progress will not be saved: the save file cannot be opened.";
inline constexpr std::string_view kProgressNotSaved = "Progress could not be saved. The game keeps trying.";
inline constexpr float kProgressNoticeSeconds = 6;

// Tells the player, once each, by the toast of the next screen that has one, when the preferences could not
// be opened for writing (their folder is read-only, say: the game plays on with them in memory) and when a
// save failed (a full disk: the previous save is kept and the next save tries again). Nothing is told when
// the preferences live in memory on purpose.
void tellWhenProgressIsNotKept(engine::World& world);

// Which of the notices above says why a store at this file is not kept, from what is there now.
std::string_view whyProgressIsNotKept(const std::filesystem::path& storeFile);

}  // namespace app
