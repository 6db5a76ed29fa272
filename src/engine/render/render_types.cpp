/*
 * Gathers the registrations for drawing: component types go into a Registry under string names,
 * file loaders into Resources.
 */
#include "engine/render/render_types.h"

#include "engine/core/type_builder.h"
#include "engine/render/light_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"

namespace engine {

void registerRenderTypes(Registry& registry) {
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<SpriteShape>("SpriteShape");
  registry.add<Light2D>("Light2D");
  registry.add<SpriteLibrary>("SpriteLibrary");
  registry.add<SpriteResolver>("SpriteResolver");
}

// Sprite libraries load their sprites through Resources, so loading one needs the sprite loader as
// well.
void addRenderLoaders(Resources& resources) {
  addSpriteLoader(resources);
  addMaterialLoader(resources);
  addSpriteLibraryLoader(resources);
}

}  // namespace engine
