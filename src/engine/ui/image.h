#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

struct Sprite;

// A picture filling its widget's rectangle.
class Image : public Component {
 public:
  std::shared_ptr<const Sprite> sprite;  // none: a plain rectangle of the colour
  Color color = {1, 1, 1, 1};            // tint, 0 to 1; default opaque white
  bool preserveAspect = false;           // fit the sprite inside the rectangle instead of stretching it

  static void describe(TypeBuilder<Image>& t);
};

}  // namespace engine
