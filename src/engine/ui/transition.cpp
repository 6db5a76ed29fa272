#include "engine/ui/transition.h"

#include "engine/core/presentation.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"

namespace engine {

CanvasGroup& Transition::group() {
  if (CanvasGroup* g = object().getComponent<CanvasGroup>()) return *g;
  return object().addComponent<CanvasGroup>();
}

void Transition::onEnable() {
  home_ = object().localPosition();
  elapsed_ = 0;
  // Without a duration it shows its end at once; a cover still switches itself off, at the first frame.
  playing_ = true;
  apply(duration > 0 ? 0 : 1);
}

void Transition::onDisable() {
  if (playing_) {
    // Switched off half-way: what it moved stays as the end would leave it, for the next time it comes in.
    playing_ = false;
    apply(1);
  }
}

void Transition::update() {
  if (!playing_) return;
  elapsed_ += world().clock().unscaledDeltaTime();
  // Shorter with reduced motion; the panel ends in the same place.
  const float span = duration * Presentation::current(world()).motionScale;
  if (elapsed_ >= span) {
    finish();
    return;
  }
  apply(elapsed_ / span);
}

void Transition::finish() {
  const bool was = playing_;
  playing_ = false;
  apply(1);
  if (was && hideWhenDone) object().setActive(false);
}

void Transition::apply(float t) {
  const float u = 1 - clamp01(t);
  const float k = 1 - u * u;  // eased out: quick at first, settling
  group().alpha = fromAlpha + (toAlpha - fromAlpha) * k;
  const Vec3 off{slide.x * (1 - k), slide.y * (1 - k), 0};
  object().setLocalPosition(home_ + off);
}

void Transition::describe(TypeBuilder<Transition>& t) {
  t.field("duration", &Transition::duration)
      .field("fromAlpha", &Transition::fromAlpha)
      .field("toAlpha", &Transition::toAlpha)
      .field("slide", &Transition::slide)
      .field("hideWhenDone", &Transition::hideWhenDone);
}

}  // namespace engine
