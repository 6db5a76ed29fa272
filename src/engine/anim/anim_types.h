#pragma once

namespace engine {

class Registry;
class Resources;

// Adds the animation components (Animator) to a registry.
void registerAnimTypes(Registry& registry);
// Makes Resources load animation clips and animator controllers (".json"). Clips that change sprites need the
// sprite loader as well (addRenderLoaders).
void addAnimLoaders(Resources& resources);

}  // namespace engine
