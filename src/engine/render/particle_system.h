#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"

namespace engine {

class ParticleEmitter;

// Advances the world's particle emitters after the tweens, in the order they were made. One per world, made
// and added to the frame by the first emitter, so that nothing needs wiring.
class ParticleSystemRunner final : public FrameSystem {
 public:
  static ParticleSystemRunner& of(World& world);

  void add(ParticleEmitter& emitter) { emitters_.emplace_back(emitter); }
  std::size_t count() const { return emitters_.size(); }

  void animate(World& world) override;

 private:
  std::vector<Handle<ParticleEmitter>> emitters_;
};

}  // namespace engine
