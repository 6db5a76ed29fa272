#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class Log;
class SceneObject;
class World;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine };
float applyEase(Ease ease, float t);

enum class Space { World, Local };

struct TweenState;

// A tween in flight, as seen by the one who started it: set its ease and completion callback right after
// starting it, or kill it.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  Tween& ease(Ease e);
  Tween& onComplete(std::function<void()> callback);
  // Counts real time instead of scaled game time.
  Tween& unscaled(bool on = true);
  // Stops the tween where it is; with complete, jumps to the end first and runs the completion callback.
  void kill(bool complete = false);
  bool active() const;

 private:
  std::shared_ptr<TweenState> state_;
};

// Moves transforms to a target position over a duration, by default with an ease-out-quad curve. The start
// position is taken at the tween's first update, so that a move started this frame starts from wherever the
// object is when the tweens run. A zero duration completes at the next update. A tween whose object is
// destroyed ends silently, without its callback. One per world, made and added to the frame on first use; the
// tweens advance in the frame's tween turn, after the delayed calls and routines and before anything
// animates.
class Tweens final : public FrameSystem {
 public:
  static Tweens& of(World& world);
  explicit Tweens(World& world) : world_(world) {}

  Tween moveTo(SceneObject& target, Vec3 to, float duration, Space space = Space::World);
  void killAll(const SceneObject& target, bool complete = false);
  std::size_t count() const { return tweens_.size(); }

  // Advances every tween by the frame's scaled (or real) time.
  void tween(World& world) override;

 private:
  void update(float scaledSeconds, float realSeconds);

  World& world_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

struct TweenState {
  Handle<SceneObject> target;
  Vec3 from, to;
  float duration = 0;
  float elapsed = 0;
  Space space = Space::World;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool started = false;
  bool finished = false;
  std::function<void()> onComplete;
};

}  // namespace engine
