/*
 * Registers the picture's sprite, tint and aspect switch under the names used to set them.
 */
#include "engine/ui/image.h"

#include "engine/core/type_builder.h"
#include "engine/render/sprite.h"

namespace engine {

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine
