#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// The orthographic main camera: it looks down the z axis at its object's x-y position and shows
// 2 * orthographicSize world units from the bottom to the top of the screen.
class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the visible height, in world units
  Color background = {0, 0, 0, 1};
  bool isMain = true;  // the camera the game draws with and converts pointer positions through

  // Screen pixels (origin at the bottom left) to world units and back, for the world's screen size.
  Vec3 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec3 world) const;
  // World units per screen pixel.
  float unitsPerPixel() const;

  // The first active and enabled camera marked main, or nullptr.
  static Camera* main(const World& world);

  static void describe(TypeBuilder<Camera>& t);
};

}  // namespace engine
