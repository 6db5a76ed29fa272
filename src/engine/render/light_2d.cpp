/*
 * Decides whether a light draws anything and registers its fields by name.
 */
#include "engine/render/light_2d.h"

#include "engine/core/type_builder.h"

namespace engine {

bool Light2D::visible() const {
  // The inner radius has no say: at 0 the light still glows.
  return intensity > 0 && color.a > 0 && outerRadius > 0 && isActiveAndEnabled();
}

void Light2D::describe(TypeBuilder<Light2D>& t) {
  t.field("color", &Light2D::color)
      .field("intensity", &Light2D::intensity)
      .field("outerRadius", &Light2D::outerRadius)
      .field("innerRadius", &Light2D::innerRadius);
}

}  // namespace engine
