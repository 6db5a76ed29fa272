#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "game/data/records.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class ChildControlBase;

// On the root of every control item (the cloud or the sun the player drags): what kind of item it is and
// which weather it carries. Every item starts play carrying None, whatever the scene record said.
class ItemAttribute : public engine::Component {
 public:
  engine::Handle<engine::SpriteRenderer> m_renderer;  // the item's own sprite, taken before its first frame
  bool isAttribute = false;                           // not used
  AttributeType attribute = AttributeType::None;
  ItemType itemType = ItemType::Cloud;
  std::vector<engine::Handle<ChildControlBase>> controlList;  // set in the template; no effect in play
  engine::Vec3 startPos;  // world position where the builder placed the item; it returns here
  bool isClick = false;

  void SetAttribute(AttributeType type) { attribute = type; }
  void SetStatusChoose(bool click) { isClick = click; }
  // Logs the attribute and tints the item with its colour (a designer's aid; the game does not call it).
  void SetDistinguish();
  void SetEvent() {}
  ControlItem GetItemData() const;

  static void describe(engine::TypeBuilder<ItemAttribute>& t);

 protected:
  void onStart() override;
};

}  // namespace game
