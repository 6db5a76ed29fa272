/*
 * Matches the button's active state to the play host's answer each frame; with no button set it
 * does nothing.
 */
#include "game/puzzle/choose_again_btn.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "game/puzzle/play_host.h"

namespace game {

void ChooseAgainBtn::update() {
  engine::SceneObject* target = button.get();
  if (!target) return;
  const PlayHost* manager = PlayHost::current();
  // Without a play host the button is hidden.
  const bool show = manager && manager->CanChooseAgain();
  if (target->activeSelf() != show) target->setActive(show);
}

void ChooseAgainBtn::describe(engine::TypeBuilder<ChooseAgainBtn>& t) {
  t.field("button", &ChooseAgainBtn::button);
}

}  // namespace game
