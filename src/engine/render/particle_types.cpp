/*
 * Adds the particle emitter component to a registry under its string name.
 */
#include "engine/render/particle_types.h"

#include "engine/core/type_builder.h"
#include "engine/render/particle_emitter.h"

namespace engine {

void registerParticleTypes(Registry& registry) {
  registry.add<ParticleEmitter>("ParticleEmitter");
}

}  // namespace engine
