/*
 * Forwards level events to one publisher SDK object per world. Every call goes through Sdk(),
 * which supplies the lambda that builds the object, so callers need not create it first.
 */
#include "game/flow/sdk_manager.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/platform/publisher_sdk.h"

namespace game {

engine::PublisherSdk& SDKManager::Sdk(engine::World& world) {
  return world.global<engine::PublisherSdk>([&] {
    const auto& folder = world.options().dataFolder;
    // An empty data folder is passed on as an empty path; appending the file name would give a
    // relative path in the working directory.
    return std::make_unique<engine::PublisherSdk>(folder.empty() ? folder : folder / "publisher_events.jsonl",
                                                  world.log());
  });
}

void SDKManager::InitOrvoKit(engine::World& world) {
  Sdk(world).initialize();
}
void SDKManager::LevelStarted(engine::World& world, int level) {
  Sdk(world).levelStarted(level);
}
void SDKManager::LevelCompleted(engine::World& world, int level) {
  Sdk(world).levelCompleted(level);
}
void SDKManager::LevelFailed(engine::World& world, int level) {
  Sdk(world).levelFailed(level);
}

}  // namespace game
