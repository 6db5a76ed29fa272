#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace game {

// Short interface sounds on the audio manager's shared source, heard while the game is paused too. Each is
// the clip "Audio/" + name; a missing clip or a missing audio manager plays nothing.
inline constexpr std::string_view kPressSound = "press";  // the pointer presses a button
inline constexpr std::string_view kMissSound = "miss";    // a drop that sets nothing off

void PlayUiSound(engine::World& world, std::string_view name);

// Every button pressed by the pointer gives the press sound, in every scene from now on.
void InstallButtonPressSound(engine::World& world);

}  // namespace game
