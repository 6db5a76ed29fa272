#include "game/menus/toast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace game {

void Toast::onCreate() {
  fadeDuration = std::clamp(fadeDuration, kMinFade, kMaxFade);  // the editor's limit, for values from files
}

void Toast::ShowToast(const std::string& text, float duration) {
  fadeDuration = std::clamp(fadeDuration, kMinFade, kMaxFade);  // and for values set by code
  object().setActive(true);
  startRoutine(showToastCOR(text, duration));
}

void Toast::Hide() {
  if (engine::CanvasGroup* group = cg.get()) group->alpha = 0;
  object().setActive(false);
}

engine::Routine Toast::showToastCOR(std::string text, float duration) {
  const engine::Color remembered = toastText->color;
  toastText->text = std::move(text);
  co_await fadeInAndOut(true, fadeDuration);
  for (float counter = 0; counter < duration;) {
    counter += world().clock().deltaTime();
    co_await engine::nextFrame();
  }
  co_await fadeInAndOut(false, fadeDuration);
  toastText->color = remembered;
  // Hiding ends every sequence on the widget, a later one that is still running included.
  object().setActive(false);
}

engine::Routine Toast::fadeInAndOut(bool fadeIn, float duration) {
  const float from = fadeIn ? 0.0f : 1.0f;
  const float to = fadeIn ? 1.0f : 0.0f;
  // The test comes before the counter grows, so the last step lands exactly on `to`.
  for (float counter = 0; counter < duration;) {
    counter += world().clock().deltaTime();
    cg->alpha = std::lerp(from, to, std::clamp(counter / duration, 0.0f, 1.0f));
    co_await engine::nextFrame();
  }
}

void Toast::describe(engine::TypeBuilder<Toast>& t) {
  t.field("fadeDuration", &Toast::fadeDuration).field("cg", &Toast::cg).field("toastText", &Toast::toastText);
}

}  // namespace game
