/*
 * Runs a toast from placing to hiding. ShowToast finds a free place, activates the object and
 * starts a routine that fades the group in, waits and fades it out, advancing by the world's clock
 * once a frame.
 */
#include "game/menus/toast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace game {

void Toast::onCreate() {
  fadeDuration = std::clamp(fadeDuration, kMinFade, kMaxFade);  // the editor's limit, for values from files
}

void Toast::ShowToast(const std::string& text, float duration) {
  // A fade must last longer than zero: fadeInAndOut would otherwise take no step and leave the
  // alpha as it was.
  fadeDuration = std::clamp(fadeDuration, kMinFade, kMaxFade);  // and for values set by code
  placeClearOfButtons();
  object().setActive(true);
  startRoutine(showToastCOR(text, duration));
}

void Toast::Hide() {
  if (engine::CanvasGroup* group = cg.get()) group->alpha = 0;
  object().setActive(false);
}

void Toast::placeClearOfButtons() {
  engine::SceneObject& self = object();
  // Remembered once and restored before measuring, so shifts from earlier shows do not add up.
  if (!home_) home_ = self.localPosition();
  self.setLocalPosition(*home_);
  const engine::Widget* face = getComponent<engine::Widget>();
  const engine::Canvas* canvas = face ? face->canvas() : nullptr;
  if (!canvas) return;
  // Rectangles are in screen pixels and local positions in reference pixels. At a scale of 2 the
  // gap is 24 and the step 20 screen pixels, and a shift of 20 moves the toast by 20 / 2 = 10.
  const float k = canvas->scale();
  const float gap = kButtonGap * k;
  std::vector<engine::ScreenRect> buttons;
  for (const engine::Button* b : canvas->object().getComponentsInChildren<engine::Button>())
    if (b->isActiveAndEnabled() && !b->object().isChildOf(self))
      if (const engine::Widget* w = b->getComponent<engine::Widget>()) buttons.push_back(w->screenRect());
  const engine::ScreenRect at = face->screenRect();
  const engine::ScreenRect screen = canvas->screenRect();
  const auto clearAt = [&](float dy) {
    const float bottom = at.y + dy, top = bottom + at.height;
    if (bottom < screen.y || top > screen.y + screen.height) return false;
    return std::none_of(buttons.begin(), buttons.end(), [&](const engine::ScreenRect& b) {
      // Two boxes clash when they overlap on both axes after widening by the gap; exactly the gap
      // apart counts as clear.
      return b.x < at.x + at.width + gap && at.x < b.x + b.width + gap && b.y < top + gap &&
             bottom < b.y + b.height + gap;
    });
  };
  // Tries 0, then 10 up, 10 down, 20 up and so on in reference pixels, so the first hit is the
  // nearest and up wins a tie.
  for (float step = 0; step <= screen.height; step += kSearchStep * k)
    for (const float dy : {step, -step})
      if (clearAt(dy)) {
        self.setLocalPosition(*home_ + engine::Vec3{0, dy / k, 0});
        return;
      }
  // Nowhere clear (a screen full of buttons): the layout's place.
}

// The text is taken by value because the routine outlives the call that started it.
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
    // With a fade of 0.2 s and frames of 0.15 s, a fade in gives 0.75 and then 1, the ratio 1.5
    // being clamped.
    cg->alpha = std::lerp(from, to, std::clamp(counter / duration, 0.0f, 1.0f));
    co_await engine::nextFrame();
  }
}

void Toast::describe(engine::TypeBuilder<Toast>& t) {
  t.field("fadeDuration", &Toast::fadeDuration).field("cg", &Toast::cg).field("toastText", &Toast::toastText);
}

}  // namespace game
