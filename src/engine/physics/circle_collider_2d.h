#pragma once

#include "engine/physics/collider_2d.h"

namespace engine {

// A disc; under a non-uniform scale its radius follows the larger of the two scale factors.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // in the object's local units; default 0.5

  static void describe(TypeBuilder<CircleCollider2D>& t);
};

}  // namespace engine
