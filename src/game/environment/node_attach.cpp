/*
 * Keeps an object standing on one control point of a sprite shape. A working update copies the
 * shape's spline, corrects the index if the point count changed, optionally turns the object, then
 * places it from the point, the shape's scale and position, and the lift. The point count and
 * point position kept from one update are what a later one compares with to notice an edit.
 */
#include "game/environment/node_attach.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite_shape.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

engine::Vec3 flat(engine::Vec2 v) {
  return {v.x, v.y, 0};
}

// Points closer than this (squared distance) count as the same place.
bool samePlace(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d = a - b;
  return dot(d, d) < 1e-10f;
}

}  // namespace

// The cross product over the dot product gives the sign, and neither vector needs unit length.
// From (-1, 0, 0) to (0, -1, 0) the cross is 1 and the dot 0, so the result is 90.
float NodeAttach::Angle(engine::Vec3 a, engine::Vec3 b) {
  return std::atan2(a.x * b.y - a.y * b.x, dot(a, b)) * kRadToDeg;
}

engine::Vec2 NodeAttach::Rotate(engine::Vec2 v, float degrees) {
  const float r = degrees * kDegToRad;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

void NodeAttach::onCreate() {
  if (spriteShapeController) spline = spriteShapeController->spline;
}

void NodeAttach::update() {
  if (!spriteShapeController) return;
  const bool playing = !world().editing();
  if (!playing || runtimeUpdate) {
    engine::SpriteShape& shape = *spriteShapeController;
    spline = shape.spline;
    const std::size_t n = spline.pointCount();
    // The remembered count starts at 0, so the first update places nothing and only records the
    // count at the end.
    if (n > 0 && lastSpritePointCount > 0) {
      // The clamp comes before the comparison: with 5 points and index 4, removing point 0 clamps
      // the index to 3, where the same point now lies, so no shift follows.
      index = std::clamp(index, 0, static_cast<int>(n) - 1);
      // Points were added or taken away and ours is no longer at its index: it moved along with the count.
      if (n != lastSpritePointCount &&
          !samePlace(flat(spline.position(static_cast<std::size_t>(index))), lastPosition))
        index += static_cast<int>(n) - static_cast<int>(lastSpritePointCount);
      // The shift can leave the range, for example from 0 to -1; placement is then skipped and the
      // next working update clamps the index.
      if (index >= 0 && index < static_cast<int>(n)) {
        const auto i = static_cast<std::size_t>(index);
        if (useNormals && spline.tangentMode(i) != 0) {
          const engine::Vec2 along = spline.leftTangent(i) - spline.rightTangent(i);
          const float length = along.length();
          // A flat stretch points along -x and gives 0 degrees; tangents too short to normalise
          // also give 0.
          const engine::Vec3 d = length > 0.00001f ? flat(along * (1 / length)) : engine::Vec3{};
          object().setRotation(Angle({-1, 0, 0}, d));
        }
        const engine::Vec3 scale = shape.object().localScale();
        const engine::Vec2 at = spline.position(i);
        const engine::Vec3 p{at.x * scale.x, at.y * scale.y, 0};
        // Read after the turn above, so a local lift follows the new tilt: at 90 degrees with a
        // yOffset of 2 it is (-2, 0).
        const engine::Vec3 lift = localOffset ? flat(Rotate({0, 1}, object().localRotation()) * yOffset)
                                              : engine::Vec3{0, yOffset, 0};
        object().setPosition(shape.object().position() + p + lift);
        lastPosition = flat(at);
      }
    }
  }
  lastSpritePointCount = spline.pointCount();
}

void NodeAttach::describe(engine::TypeBuilder<NodeAttach>& t) {
  t.field("spriteShapeController", &NodeAttach::spriteShapeController)
      .required()
      .field("index", &NodeAttach::index)
      .field("useNormals", &NodeAttach::useNormals)
      .field("runtimeUpdate", &NodeAttach::runtimeUpdate)
      .field("yOffset", &NodeAttach::yOffset)
      .field("localOffset", &NodeAttach::localOffset);
}

void ConformingSpline::describe(engine::TypeBuilder<ConformingSpline>& t) {
  t.field("m_ParentObject", &ConformingSpline::m_ParentObject);
}

}  // namespace game
