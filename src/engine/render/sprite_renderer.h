#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/sprite.h"

namespace engine {

class Material;

// Draws a sprite at its object's transform, tinted by a colour. Whether it draws at all is the component's
// enabled flag; the order among sprites is the sorting layer, then the order in it, then the hierarchy.
class SpriteRenderer : public Component {
 public:
  std::shared_ptr<const Sprite> sprite;  // the image; none draws nothing. Default none
  Color color;                           // tint multiplied into the image, 0 to 1; default opaque white
  std::shared_ptr<Material> material;  // shared look: its "tint" multiplies `color` when drawn. Default none
  bool flipX = false;                  // mirrored left to right about the pivot; default false
  bool flipY = false;                  // mirrored top to bottom about the pivot; default false
  int sortingLayer = 0;                // coarse draw order, lower first; default 0
  int sortingOrder = 0;                // draw order inside the sorting layer, lower first; default 0

  // Active, enabled, with a sprite and not fully transparent.
  bool visible() const;
  // Whether a point in world units lies on the sprite's rectangle (flips and the transform applied).
  bool contains(Vec3 worldPoint) const;

  static void describe(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace engine
