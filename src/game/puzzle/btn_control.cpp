/*
 * Ties the button on the same object to the play host: from start to destruction, each click hands
 * this component's type over.
 */
#include "game/puzzle/btn_control.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "game/data/record_enum_names.h"
#include "game/puzzle/play_host.h"

namespace game {

void BtnControl::onStart() {
  btn = getComponent<engine::Button>();
  listener_ = btn->addListener([this] { BtnOnClick(); });
}

void BtnControl::onDestroy() {
  // The listener captures this, so it must not outlive the component; the button itself may
  // already be gone.
  if (engine::Button* b = btn.get()) b->removeListener(listener_);
}

void BtnControl::BtnOnClick() {
  PlayHost::required().ItemAttributeBtnOnClick(type);
}

void BtnControl::describe(engine::TypeBuilder<BtnControl>& t) {
  t.field("type", &BtnControl::type).operation("BtnOnClick", &BtnControl::BtnOnClick);
}

}  // namespace game
