#pragma once

#include <vector>

#include "engine/math/math.h"

namespace engine {

class SceneObject;
class SpriteRenderer;
class World;

// One sprite to draw, with its object's world placement taken when the list was made.
struct DrawItem {
  const SpriteRenderer* renderer = nullptr;  // valid until objects are destroyed at the end of the frame
  Vec3 position;                             // world units
  float rotation = 0;                        // degrees, counter-clockwise
  Vec3 scale = Vec3::one();                  // lossy world scale
};

// The visible sprites of a world in drawing order, back to front: by sorting layer, then sorting order, then
// the hierarchy (roots in order, each object before its children, components in order).
std::vector<DrawItem> collectDrawList(const World& world);
// Where an object shows in the drawing order: the position in the draw list of the last sprite drawn on the
// object or below it, or -1 when it shows none. Larger is on top.
long long drawRankOf(const World& world, const SceneObject& object);

// The sprite drawn on top at a point in world units, or nullptr.
const SpriteRenderer* spriteAt(const World& world, Vec3 worldPoint);

}  // namespace engine
