#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

  // A call that named a parameter its animator's controller lacks, or one of another kind: it did nothing
  // but log a warning. Counted, with the last warning's text, so that a run can tell such a silent miss
  // from an animation that played.
  void noteMissedParameter(std::string warning) {
    ++missed_;
    lastMissed_ = std::move(warning);
  }
  std::uint64_t missedParameters() const { return missed_; }
  const std::string& lastMissedParameter() const { return lastMissed_; }

 private:
  std::uint64_t missed_ = 0;
  std::string lastMissed_;
  std::vector<Handle<Animator>> animators_;
};

}  // namespace engine
