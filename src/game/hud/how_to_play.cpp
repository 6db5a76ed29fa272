/*
 * Shows and closes the first-level card, with the object's active switch as its state and a stored
 * key, written on closing and not on showing, to keep it from coming back.
 */
#include "game/hud/how_to_play.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/io/trace.h"
#include "engine/ui/text.h"

namespace game {

void HowToPlay::showOnFirstLevel(int level, ItemType levelType, bool hasControlItem) {
  if (level != 1 || world().prefs().getInt(kSeenKey, 0) == 1) return;
  Show(levelType, hasControlItem);
}

void HowToPlay::Show(ItemType levelType, bool hasControlItem) {
  if (message)
    message->text = !hasControlItem ? kChoiceText : levelType == ItemType::Sun ? kSunText : kCloudText;
  object().setActive(true);
  engine::Trace::emit(world(), "how_to_play_shown", nlohmann::json::object());  // trace
}

bool HowToPlay::showing() const {
  return object().activeInHierarchy();
}

void HowToPlay::Close() {
  // A repeated close ends here. The store is written and saved the first time only; closing a card
  // that was opened again through Show stops at the key test below.
  if (!object().activeSelf()) return;
  object().setActive(false);
  if (world().prefs().getInt(kSeenKey, 0) == 1) return;
  world().prefs().setInt(kSeenKey, 1);
  world().prefs().save();
}

void HowToPlay::describe(engine::TypeBuilder<HowToPlay>& t) {
  t.field("message", &HowToPlay::message).operation("Close", &HowToPlay::Close);
}

}  // namespace game
