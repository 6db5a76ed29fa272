#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"

namespace engine {

class Animator;

// Advances the world's animators after the tweens, in the order they were made. One per world, made and added
// to the frame by the first Animator, so that nothing needs wiring.
class AnimationSystem final : public FrameSystem {
 public:
  static AnimationSystem& of(World& world);

  void add(Animator& animator) { animators_.emplace_back(animator); }
  std::size_t count() const { return animators_.size(); }

  void animate(World& world) override;

 private:
  std::vector<Handle<Animator>> animators_;
};

}  // namespace engine
