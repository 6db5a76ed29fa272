/*
 * Ties the AudioSource type to the name the registry knows it by.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_source.h"
#include "engine/core/type_builder.h"

namespace engine {

void registerAudioTypes(Registry& registry) {
  registry.add<AudioSource>("AudioSource");
}

}  // namespace engine
