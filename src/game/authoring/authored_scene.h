#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class Prototype;
class SceneObject;
class World;
}  // namespace engine

namespace game {

class LevelSceneData;

// An authored scene is a layout file (docs/formats.md) with one object at the top that carries
// LevelSceneData; it may lie anywhere on disk, and the templates, sprites and clips it names come from the
// world's resources. Throws engine::DataError naming the file (and the member) when it cannot be read.
std::shared_ptr<const engine::Prototype> ReadAuthoredScene(engine::World& world,
                                                           const std::filesystem::path& file);

// Copies a read authored scene into the world and returns the LevelSceneData of its root (active at once,
// so its parts are found). Throws engine::DataError naming `file` when the root carries none.
LevelSceneData& PlaceAuthoredScene(engine::World& world, const engine::Prototype& scene,
                                   engine::SceneObject* parent = nullptr);

}  // namespace game
