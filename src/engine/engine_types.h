#pragma once

namespace engine {

class Registry;
class World;

// Adds the engine's own component classes (camera, sprites, widgets...) to a registry.
void registerEngineTypes(Registry& registry);
// Makes a world ready for the engine's files and components: the component classes and the resource loaders
// of every kind (sprites, clips, animation). The runners call it; the world's core needs none of it.
void installEngine(World& world);

}  // namespace engine
