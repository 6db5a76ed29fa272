/*
 * Gathers the stale temporaries from up to three places into one list, logs each and returns the
 * list.
 */
#include "game/authoring/interrupted_saves.h"

#include "engine/core/world.h"
#include "engine/io/atomic_file.h"
#include "game/data/data_center.h"
#include "game/data/g.h"

namespace game {

namespace fs = std::filesystem;

std::vector<fs::path> RemoveInterruptedSaves(engine::World& world, const fs::path* authored) {
  const fs::path catalogue = G::dc(world).gameLevelDataFile();
  // A bare file name has an empty parent path, so "." stands in to make the search run in the
  // current directory.
  const fs::path folder = catalogue.parent_path().empty() ? fs::path(".") : catalogue.parent_path();
  std::vector<fs::path> removed = engine::removeStaleTemporaries(folder, catalogue.filename().string());
  const auto add = [&](std::vector<fs::path> more) {
    for (fs::path& p : more)
      removed.push_back(std::move(p));
  };
  // No file name is passed here, so the search is not tied to one scene.
  add(engine::removeStaleTemporaries(folder / "AuthoredScenes"));
  if (authored) {
    const fs::path beside = authored->parent_path().empty() ? fs::path(".") : authored->parent_path();
    add(engine::removeStaleTemporaries(beside, authored->filename().string()));
  }
  for (const fs::path& p : removed)
    world.log().info("removed {}, left by a save that was cut short", p.string());
  return removed;
}

}  // namespace game
