#pragma once

namespace engine {

class Registry;

// Adds the particle components (ParticleEmitter) to a registry.
void registerParticleTypes(Registry& registry);

}  // namespace engine
