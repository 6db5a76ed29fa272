/*
 * Keeps what a control item is and which attribute it carries: blanks the attribute at the start,
 * can tint the item by it, and can write the item back out as a record entry.
 */
#include "game/puzzle/item_attribute.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/child_control_base.h"
#include "game/data/record_enum_names.h"

namespace game {

void ItemAttribute::onStart() {
  m_renderer = getComponent<engine::SpriteRenderer>();
  // Only the attribute is blanked; itemType and startPos stay as the builder set them.
  attribute = AttributeType::None;
}

void ItemAttribute::SetDistinguish() {
  world().log().info("{}", memberName(attribute));
  engine::Color colour;
  switch (attribute) {
    case AttributeType::None:
      colour = {1, 1, 1, 1};
      break;
    case AttributeType::Wind:
      colour = {0, 0, 1, 1};
      break;
    case AttributeType::Rain:
      colour = {1, 0, 0, 1};
      break;
    case AttributeType::Snow:
      colour = {0, 1, 0, 1};
      break;
    // Any other attribute keeps the tint the item already has, though its name has been logged by
    // then.
    default:
      return;
  }
  // An item whose sprites all sit below its root has none of its own to tint.
  if (engine::SpriteRenderer* own = m_renderer.get()) own->color = colour;
}

ControlItem ItemAttribute::GetItemData() const {
  ControlItem item;
  item.type = itemType;
  item.attribute = attribute;
  item.name = object().name();
  // Where the item stands now, which during a drag is not startPos.
  item.pos = object().position();
  return item;
}

void ItemAttribute::describe(engine::TypeBuilder<ItemAttribute>& t) {
  t.field("isAttribute", &ItemAttribute::isAttribute)
      .field("attribute", &ItemAttribute::attribute)
      .field("itemType", &ItemAttribute::itemType)
      .field("controlList", &ItemAttribute::controlList)
      .field("startPos", &ItemAttribute::startPos);
}

}  // namespace game
