#pragma once

#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class Canvas;
class SceneObject;
class World;
}  // namespace engine

namespace game {

class LevelSceneData;

// Where the authored scene items will stand in play. The game puts a scene item's copy where its template
// puts it, whatever position the authored file gives it (that position goes into the record, but play does
// not use it), so an item moved away from its template's place shows a faint copy of its sprites there,
// joined to it by a line and labelled, for as long as it stands elsewhere.
class ItemGhosts {
 public:
  // One ghost per item under the authored root's "SceneItems", made under `parent` (drawn in the world) with
  // its label under `labels` (on the canvas); an item whose template cannot be read gets none. Forgets the
  // ghosts made before (their objects go with their parents).
  void build(engine::World& world, const LevelSceneData& level, engine::SceneObject& parent,
             engine::SceneObject* labels);
  // Shows the ghost of each item that stands away from its play place, and hides the others; the labels
  // are placed on the canvas through the camera.
  void place(const engine::Camera* camera, const engine::Canvas* canvas);
  // Whether the object is part of a ghost: its sprites are not the scene's, and take no presses.
  bool isGhost(const engine::SceneObject& object) const;

 private:
  struct Ghost {
    engine::Handle<engine::SceneObject> item;   // the authored item
    engine::Handle<engine::SceneObject> ghost;  // its copy at the play place, with the line
    engine::Handle<engine::SceneObject> label;
    engine::Vec3 playAt;  // world position
  };
  bool away(const Ghost& g) const;

  engine::Handle<engine::SceneObject> root_;
  std::vector<Ghost> ghosts_;
};

}  // namespace game
