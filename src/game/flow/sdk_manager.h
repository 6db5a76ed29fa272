#pragma once

namespace engine {
class PublisherSdk;
class World;
}  // namespace engine

namespace game {

// Starts the publisher's SDK and reports the level events to it. The SDK lives as long as the world.
struct SDKManager {
  static engine::PublisherSdk& Sdk(engine::World& world);
  static void InitOrvoKit(engine::World& world);
  static void LevelStarted(engine::World& world, int level);
  static void LevelCompleted(engine::World& world, int level);
  static void LevelFailed(engine::World& world, int level);
};

}  // namespace game
