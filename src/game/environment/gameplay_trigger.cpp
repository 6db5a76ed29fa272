#include "game/environment/gameplay_trigger.h"

#include "engine/anim/timeline.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

void GameplayTrigger::onTriggerEnter(engine::Component& other) {
  // The engine tells only enabled components; asked by a call from elsewhere, a spent one stays quiet too.
  if (!enabled() || other.object().tag() != kPlayerTag) return;
  // Guarded as a handle: a trigger set up without its player fails this contact, not the game.
  engine::Handle<engine::PlayableDirector>(object().getComponent<engine::PlayableDirector>())->Play();
  if (!repeatable) setEnabled(false);
}

void GameplayTrigger::describe(engine::TypeBuilder<GameplayTrigger>& t) {
  t.needs<engine::PlayableDirector>().field("repeatable", &GameplayTrigger::repeatable);
}

}  // namespace game
