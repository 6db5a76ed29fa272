/*
 * Passes the grab and release of the control item on to its animator as triggers, and fades its
 * sprites with one routine for each. Show and Hide only start the routines and return; the fades
 * then advance once a frame in unscaled time, so the game's time scale does not stretch them.
 */
#include "game/actors/lv5_item_change.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void Lv5ItemChange::onStart() {
  startValue = 1;
  m_temp = object().getComponentInChildren<engine::Animator>();
}

void Lv5ItemChange::Click() {
  engine::Animator* animator = m_temp.get();
  if (!animator) return;
  world().log().info(kPickedTrigger);
  animator->SetTrigger(kPickedTrigger);
}

void Lv5ItemChange::UnClick() {
  engine::Animator* animator = m_temp.get();
  if (!animator) return;
  world().log().info(kPutBackTrigger);
  animator->SetTrigger(kPutBackTrigger);
  // Reached only with an animator; without one the colours stay as they are.
  for (const auto& rd : spriteList)
    if (engine::SpriteRenderer* sprite = rd.get()) sprite->color = {1, 1, 1, 1};
}

void Lv5ItemChange::Hide(float) {
  // Comes before the fades because Hide_ starts from the colour it finds on the sprite.
  UnClick();
  for (const auto& rd : spriteList)
    startRoutine(Hide_(rd, kFadeSeconds));
}

void Lv5ItemChange::Show(float) {
  for (const auto& rd : spriteList)
    startRoutine(Show_(rd, kFadeSeconds));
}

engine::Routine Lv5ItemChange::Show_(engine::Handle<engine::SpriteRenderer> rd, float delay) {
  rd->object().setActive(true);
  rd->color = {1, 1, 1, 1};
  rd->color = {1, 1, 1, 0};
  for (float t = 0; t < delay;) {
    t += world().clock().unscaledDeltaTime();
    rd->color = {1, 1, 1, startValue * t / delay};
    co_await engine::endOfFrame();
  }
  // The last step can carry t past delay, so full alpha is set exactly here.
  rd->color = {1, 1, 1, 1};
}

engine::Routine Lv5ItemChange::Hide_(engine::Handle<engine::SpriteRenderer> rd, float delay) {
  engine::Color colour = rd->color;  // red, green and blue stay as they are
  for (float t = 0; t < delay;) {
    t += world().clock().unscaledDeltaTime();
    colour.a = startValue - startValue * t / delay;
    rd->color = colour;
    co_await engine::endOfFrame();
  }
  // With frames of 0.2 s and a delay of 0.5 s the loop leaves alpha at 0.6, 0.2 and then -0.2, so
  // the end value is set by hand.
  colour.a = 0;
  rd->color = colour;
  rd->object().setActive(false);
}

void Lv5ItemChange::describe(engine::TypeBuilder<Lv5ItemChange>& t) {
  t.field("spriteList", &Lv5ItemChange::spriteList);
}

}  // namespace game
