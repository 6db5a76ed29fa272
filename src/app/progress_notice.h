#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace app {

inline constexpr std::string_view kProgressNotKept =
    "Progress will not be saved: the data folder cannot be written.";
inline constexpr float kProgressNoticeSeconds = 6;

// When the player's preferences could not be opened for writing (their folder is read-only, say), the game
// plays on with them in memory. This tells the player so, once, by the toast of the first screen that has
// one. Does nothing when the preferences are kept, or live in memory on purpose.
void tellWhenProgressIsNotKept(engine::World& world);

}  // namespace app
