#pragma once

namespace engine {

class Registry;

// Adds the audio components ("AudioSource") to a registry.
void registerAudioTypes(Registry& registry);

}  // namespace engine
