/*
 * Gives a control item its sounds and runs short motions on the pictures below it. Each motion
 * starts from a state stored by takeParts() and finishes through settle(), which also serves when
 * a new motion cuts in or the component is disabled, so the pictures return exactly to where they
 * stood.
 */
#include "game/puzzle/item_feedback.h"

#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/trace.h"
#include "game/audio/audio_manager.h"
#include "game/menus/comfort.h"
#include "game/menus/ui_sound.h"

namespace game {

void ItemFeedback::takeParts() {
  settle();  // a pop or shake still running ends where it began
  parts_.clear();
  for (std::size_t i = 0; i < object().childCount(); ++i) {
    engine::SceneObject& child = object().child(i);
    parts_.push_back({&child, child.localPosition(), child.localScale()});
  }
}

void ItemFeedback::settle() {
  // Stopped first, or a running motion would overwrite the restored values on its next step.
  stopAllRoutines();
  for (const Part& p : parts_)
    if (engine::SceneObject* o = p.object.get()) {
      o->setLocalPosition(p.position);
      o->setLocalScale(p.scale);
    }
}

void ItemFeedback::picked() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Pick();
  takeParts();
  startRoutine(pop());
}

void ItemFeedback::missed() {
  PlayUiSound(world(), kMissSound);
  engine::Trace::emit(world(), "drop_missed", {{"item", object().name()}});  // trace
  if (Comfort::reducedMotionOn(world())) return;                             // the knock alone tells the miss
  takeParts();
  startRoutine(shake());
}

engine::Routine ItemFeedback::pop() {
  for (float t = 0; t < kPopSeconds;) {
    co_await engine::endOfFrame();
    t += world().clock().deltaTime();
    // Half a sine wave: at 0.09 s of 0.18 the factor is 1.12, and at the end it is 1 again. The
    // clamp keeps a long frame from running past the end.
    const float k = 1 + kPopGrowth * std::sin(std::numbers::pi_v<float> * engine::clamp01(t / kPopSeconds));
    // Scaled from the stored size, so the growth does not build up from frame to frame.
    for (const Part& p : parts_)
      if (engine::SceneObject* o = p.object.get()) o->setLocalScale(p.scale * k);
  }
  settle();
}

engine::Routine ItemFeedback::shake() {
  // The item is scaled to 1 once set down; the shake is in world units all the same, near enough.
  for (float t = 0; t < kShakeSeconds;) {
    co_await engine::endOfFrame();
    t += world().clock().deltaTime();
    const float f = engine::clamp01(t / kShakeSeconds);
    // The swing fades as f grows: at f = 1/16 dx is about 0.14, and at f = 9/16, two turns later,
    // about 0.07.
    const float dx = kShakeWidth * (1 - f) * std::sin(2 * std::numbers::pi_v<float> * kShakeTurns * f);
    for (const Part& p : parts_)
      if (engine::SceneObject* o = p.object.get()) o->setLocalPosition(p.position + engine::Vec3{dx, 0, 0});
  }
  settle();
}

}  // namespace game
