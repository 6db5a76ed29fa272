#pragma once

#include <string>

namespace engine {
class DataError;
class World;
}  // namespace engine

namespace game {

// The screen a player gets when the game's own files cannot be read: a catalogue cut short, a scene layout
// missing or broken, a template that is not there. Without it such a fault leaves an empty sky, or a black
// window, and the reason only in the log. The screen says that the game's files are damaged, names the file,
// and gives the way out: quit, and reinstall the game (the player's progress lives elsewhere and is kept).
// It is built in code, from nothing of the resources, so that it shows whatever is damaged; it replaces every
// object of the world and stays until the game is closed. The first damaged file is the one shown.
struct DamagedFilesScreen {
  static constexpr const char* kRoot = "DamagedFiles";
  static constexpr const char* kTitle = "The game's files are damaged";
  static constexpr const char* kWayOut =
      "Quit, and install the game again to repair it. Your progress is kept.";

  // From now on an error out of the game's files that escapes the game brings the screen up.
  static void install(engine::World& world);
  // Brings the screen up for this error now (once: a screen already up stays as it is).
  static void show(engine::World& world, const engine::DataError& error);
  // The file as the player finds it under the game's resources ("game_level_data.json"), from the
  // resource path an error names.
  static std::string fileName(engine::World& world, const std::string& resourcePath);
};

}  // namespace game
