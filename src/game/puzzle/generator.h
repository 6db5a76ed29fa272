#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace game {

class Background;
class ItemAnimaControl;
class ItemAttribute;

// Makes a puzzle scene's objects from their templates under its own object, the scene root, which stands at
// the world origin so that world and root-relative positions agree. A record entry whose template is missing
// (or lacks the component the game needs) is skipped with a log line naming the scene and the member; the
// rest of the scene is built.
class Generator : public engine::Component {
 public:
  engine::Handle<ItemAttribute> mainItem;                          // the control item made last
  std::vector<engine::Handle<ItemAnimaControl>> animaControlList;  // one per scene item, by index
  std::vector<engine::Handle<Background>> backgroundList;          // one per background name, by index

  void GeneratorScene(const SceneData& data);
  // Destroys every child of the scene root (at the end of the frame).
  void ClearItems();
  void SetItemAttribute(AttributeType attribute);

  static void describe(engine::TypeBuilder<Generator>& t);
};

}  // namespace game
