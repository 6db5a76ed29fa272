#pragma once

namespace engine {

class Registry;

// Adds the engine's own component classes (camera, sprites, widgets...) to a registry.
void registerEngineTypes(Registry& registry);

}  // namespace engine
