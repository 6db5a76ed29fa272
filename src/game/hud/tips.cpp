#include "game/hud/tips.h"

#include <utility>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace game {

void Tips::Init() {
  group = object().getComponent<engine::CanvasGroup>();
  object().setActive(false);
  group->alpha = 0;
}

void Tips::Show(std::shared_ptr<const engine::Sprite> sprite) {
  Icon->sprite = std::move(sprite);
  object().setActive(true);
  startRoutine(alpha(0, 1, 1));
}

void Tips::Hide() {
  startRoutine(alpha(1, 0, 1));
}

engine::Routine Tips::alpha(float startAlpha, float endAlpha, float time) {
  float timer = 0;
  const float duration = time;
  group->alpha = startAlpha;
  // The direction comes from the start alone: endAlpha only gives the final value.
  const float symbol = startAlpha == 0 ? 1.0f : -1.0f;
  while (timer < duration) {
    timer += world().clock().unscaledDeltaTime();
    // The last step may overshoot; the group holds 0 to 1.
    group->alpha = engine::clamp01(startAlpha + symbol * timer / duration);
    co_await engine::endOfFrame();
  }
  group->alpha = endAlpha;
}

void Tips::describe(engine::TypeBuilder<Tips>& t) {
  t.field("Icon", &Tips::Icon)
      .field("group", &Tips::group)
      .operation("Init", &Tips::Init)
      .operation("Hide", &Tips::Hide);
}

}  // namespace game
