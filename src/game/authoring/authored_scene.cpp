/*
 * Turns a scene file on disk into a prototype and then into live objects: the read step parses the
 * text and insists on a single root, and the place step instantiates it and hands back its
 * LevelSceneData.
 */
#include "game/authoring/authored_scene.h"

#include <fstream>
#include <iterator>

#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/data_error.h"
#include "engine/io/json.h"
#include "game/authoring/level_scene_data.h"

namespace game {

std::shared_ptr<const engine::Prototype> ReadAuthoredScene(engine::World& world,
                                                           const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::DataError(file.string(), "", "cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json json = engine::parseJson(text, file.string());
  auto scene = engine::Prototype::read(json, file.string(), world.registry(), world.resources());
  // No root and several roots are both refused, because PlaceAuthoredScene looks for
  // LevelSceneData on one root object only.
  if (scene->roots().size() != 1)
    throw engine::DataError(file.string(), "objects",
                            "an authored scene has one object at the top, the root with LevelSceneData");
  return scene;
}

LevelSceneData& PlaceAuthoredScene(engine::World& world, const engine::Prototype& scene,
                                   engine::SceneObject* parent) {
  engine::SceneObject& root = world.instantiate(scene, parent);
  if (LevelSceneData* level = root.getComponent<LevelSceneData>()) return *level;
  // The copy is already in the world here, so it is destroyed before the throw and no stray scene
  // stays behind.
  root.destroy();
  throw engine::DataError(scene.file(), "objects[0].components", "the root carries no LevelSceneData");
}

}  // namespace game
