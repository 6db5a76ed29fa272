/*
 * Shows and hides one background layer, either at once or by a fade that writes the same alpha to
 * all its sprites. A fade-in is counted as a flash: it starts directly when the limit allows, and
 * otherwise its routine waits for a turn first.
 */
#include "game/actors/background.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/actors/flash_limit.h"

namespace game {

void Background::onCreate() {
  for (engine::SpriteRenderer* r : object().getComponentsInChildren<engine::SpriteRenderer>())
    srds.emplace_back(r);
  object().setActive(false);
}

void Background::tint(float alpha) {
  for (const auto& r : srds)
    if (engine::SpriteRenderer* sprite = r.get()) sprite->color = {1, 1, 1, alpha};
}

void Background::ShowBg(bool isAlphe) {
  if (!isAlphe) {
    object().setActive(true);
    return;
  }
  // Made transparent before it is switched on, so the layer stays unseen while its routine waits
  // for a turn.
  tint(0);
  object().setActive(true);
  // The old layer went at once: the new one coming in is a flash like any other.
  const bool now = FlashLimit::tryNow(world(), object().name());
  startRoutine(ShowBg_(now));
}

void Background::HideBg(bool isAlphe) {
  if (!isAlphe) {
    object().setActive(false);
    return;
  }
  startRoutine(HideBg_());
}

engine::Routine Background::ShowBg_(bool counted) {
  // A flash that was refused is counted inside turn, so either way it is counted once.
  if (!counted) co_await FlashLimit::turn(world(), object().name());
  float timer = 0;
  while (true) {
    timer += world().clock().unscaledDeltaTime();
    tint(timer / kFadeSeconds);
    co_await engine::endOfFrame();
    // Tested after the tint, so the last pass has already written an alpha of at least 1.
    if (timer >= kFadeSeconds) break;
  }
}

engine::Routine Background::HideBg_() {
  float timer = 0;
  while (true) {
    timer += world().clock().unscaledDeltaTime();
    tint(1 - timer / kFadeSeconds);
    co_await engine::endOfFrame();
    if (timer >= kFadeSeconds) break;
  }
  object().setActive(false);
}

}  // namespace game
