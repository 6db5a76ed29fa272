/*
 * Describes the circle's radius to the type system, on top of the fields inherited from
 * Collider2D.
 */
#include "engine/physics/circle_collider_2d.h"

#include "engine/core/type_builder.h"

namespace engine {

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) {
  t.inherits<Collider2D>().field("radius", &CircleCollider2D::radius);
}

}  // namespace engine
