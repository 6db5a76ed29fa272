/*
 * Tests whether a sprite would draw and whether a world point falls on its rectangle, and
 * registers the fields. Both tests need a sprite.
 */
#include "engine/render/sprite_renderer.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/render/material_field.h"

namespace engine {

bool SpriteRenderer::visible() const {
  return sprite && color.a > 0 && isActiveAndEnabled();
}

// Tests geometry alone: a disabled or fully transparent sprite can still contain the point.
bool SpriteRenderer::contains(Vec3 worldPoint) const {
  if (!sprite) return false;
  const Vec3 local = object().inverseTransformPoint(worldPoint);
  Vec2 lo = sprite->localMin(), hi = sprite->localMax();
  // A flip mirrors the rectangle about the pivot, which is the object's origin.
  if (flipX) lo.x = -std::exchange(hi.x, -lo.x);
  // The exchange returns the old hi.y while storing -lo.y, so the bounds stay ordered: -1 to 3
  // becomes -3 to 1.
  if (flipY) lo.y = -std::exchange(hi.y, -lo.y);
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("material", &SpriteRenderer::material)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingLayer", &SpriteRenderer::sortingLayer)
      .field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace engine
