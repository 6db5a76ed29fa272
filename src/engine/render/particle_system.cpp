#include "engine/render/particle_system.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/render/particle_emitter.h"

namespace engine {

ParticleSystemRunner& ParticleSystemRunner::of(World& world) {
  return world.global<ParticleSystemRunner>([&world] {
    auto runner = std::make_unique<ParticleSystemRunner>();
    world.addSystem(*runner);
    return runner;
  });
}

void ParticleSystemRunner::animate(World& world) {
  const float seconds = world.clock().deltaTime();
  // Up to the count at the start: emitters made during the pass wait for the next frame.
  const std::size_t count = emitters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    ParticleEmitter* e = emitters_[i].get();
    if (e && e->isActiveAndEnabled()) world.guarded(*e, "advance", [&] { e->advance(seconds); });
  }
  std::erase_if(emitters_, [](const Handle<ParticleEmitter>& h) { return h.empty(); });
}

}  // namespace engine
