#include "engine/render/render_types.h"

#include "engine/core/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void registerRenderTypes(Registry& registry) {
  registry.add<SpriteRenderer>("SpriteRenderer");
}

void addRenderLoaders(Resources& resources) {
  addSpriteLoader(resources);
}

}  // namespace engine
