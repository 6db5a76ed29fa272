#pragma once

#include <filesystem>
#include <vector>

namespace engine {
class World;
}

namespace game {

// The saves of the level maker and of `mishap make` replace their files through a temporary file beside
// each (engine::replaceFileAtomically), and one killed mid-save leaves that file behind. This removes those
// of processes that have ended, from the places these saves write: beside the scene catalogue, in the
// resources' AuthoredScenes folder and, with `authored`, that file's own beside it. Each removal is logged;
// returns what was removed.
std::vector<std::filesystem::path> RemoveInterruptedSaves(engine::World& world,
                                                          const std::filesystem::path* authored = nullptr);

}  // namespace game
