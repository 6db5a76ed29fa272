/*
 * Moves scene objects to target positions over time. moveTo queues a shared TweenState and returns
 * a Tween handle on that same state, so an ease or callback set through the handle is what update
 * later reads. The frame's tween turn hands both clock deltas to update, which places each
 * unfinished object on its eased path. Both kill and update set the finished flag, and update
 * drops the marked entries at its end.
 */
#include "engine/anim/tween.h"

#include <cmath>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/log.h"

namespace engine {

float applyEase(Ease ease, float t) {
  t = clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutSine:
      return -(std::cos(3.14159265f * t) - 1) / 2;
  }
  return t;
}

Tween& Tween::ease(Ease e) {
  if (state_) state_->ease = e;
  return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::unscaled(bool on) {
  if (state_) state_->unscaled = on;
  return *this;
}

bool Tween::active() const {
  return state_ && !state_->finished;
}

namespace {
void place(SceneObject& o, Space space, Vec3 p) {
  if (space == Space::World)
    o.setPosition(p);
  else
    o.setLocalPosition(p);
}
Vec3 where(const SceneObject& o, Space space) {
  return space == Space::World ? o.position() : o.localPosition();
}
}  // namespace

void Tween::kill(bool complete) {
  if (!state_ || state_->finished) return;
  // Set before the callback runs, so a kill of the same tween from inside it returns at once.
  state_->finished = true;
  if (complete) {
    if (SceneObject* o = state_->target.get()) place(*o, state_->space, state_->to);
    if (auto callback = std::move(state_->onComplete)) callback();
  }
}

Tweens& Tweens::of(World& world) {
  return world.global<Tweens>([&world] {
    auto system = std::make_unique<Tweens>(world);
    world.addSystem(*system);
    return system;
  });
}

Tween Tweens::moveTo(SceneObject& target, Vec3 to, float duration, Space space) {
  auto state = std::make_shared<TweenState>();
  state->target = &target;
  state->to = to;
  state->duration = duration;
  state->space = space;
  tweens_.push_back(state);
  return Tween(state);
}

void Tweens::killAll(const SceneObject& target, bool complete) {
  // The size is read again on each pass, so tweens that a callback adds for this target are killed
  // too. Killed entries stay in the list until the next update.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    auto state = tweens_[i];  // the callback may start new tweens
    if (state->target.get() == &target) Tween(state).kill(complete);
  }
}

void Tweens::tween(World& world) {
  update(world.clock().deltaTime(), world.clock().unscaledDeltaTime());
}

void Tweens::update(float scaledSeconds, float realSeconds) {
  // Tweens started by a completion callback wait for the next update.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, since a callback may call moveTo and reallocate the vector.
    const std::shared_ptr<TweenState> s = tweens_[i];
    if (s->finished) continue;
    SceneObject* o = s->target.get();
    if (!o) {
      s->finished = true;
      continue;
    }
    if (!s->started) {
      s->started = true;
      s->from = where(*o, s->space);
    }
    s->elapsed += s->unscaled ? realSeconds : scaledSeconds;
    // A duration of 0 skips the division and lands on the end. Otherwise 0.5 s of 2 s gives 0.25,
    // which OutQuad eases to 0.4375.
    const float t = s->duration <= 0 ? 1.0f : std::min(1.0f, s->elapsed / s->duration);
    place(*o, s->space, lerp(s->from, s->to, applyEase(s->ease, t)));
    if (t >= 1.0f) {
      s->finished = true;
      if (auto callback = std::move(s->onComplete)) {
        try {
          callback();
        } catch (const std::exception& e) {
          // An error that escaped the game, as one out of a component's callback is.
          world_.reportFailure(
              fmt::format("a tween's completion callback on {} failed: {}", o->path(), e.what()));
        }
      }
    }
  }
  // Erasing waits until the loop is over, so its indexes stay valid.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->finished; });
}

}  // namespace engine
