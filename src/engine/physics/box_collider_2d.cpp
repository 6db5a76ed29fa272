/*
 * Describes the box's size to the type system, on top of the fields inherited from Collider2D.
 */
#include "engine/physics/box_collider_2d.h"

#include "engine/core/type_builder.h"

namespace engine {

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
  t.inherits<Collider2D>().field("size", &BoxCollider2D::size);
}

}  // namespace engine
