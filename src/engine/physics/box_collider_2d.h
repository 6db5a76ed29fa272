#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

// A rectangle, turned and scaled with its object.
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size = {1, 1};  // width and height in the object's local units; default 1 x 1

  static void describe(TypeBuilder<BoxCollider2D>& t);
};

}  // namespace engine
