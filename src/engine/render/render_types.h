#pragma once

namespace engine {

class Registry;
class Resources;

// Adds the drawing components (SpriteRenderer, Light2D, SpriteShape) to a registry.
void registerRenderTypes(Registry& registry);
// Makes Resources load sprites (".svg", ".png").
void addRenderLoaders(Resources& resources);

}  // namespace engine
