/*
 * Converts between screen pixels and world units by one scale, measured from the screen's centre,
 * and finds the main camera.
 */
#include "engine/render/camera.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace engine {

float Camera::unitsPerPixel() const {
  const Vec2 screen = world().screenSize();
  // Size 5 on a screen 1000 pixels high gives 0.01 units per pixel; a screen without height gives
  // 0.
  return screen.y > 0 ? 2 * orthographicSize / screen.y : 0;
}

Vec3 Camera::screenToWorld(Vec2 screen) const {
  const Vec2 size = world().screenSize();
  const float k = unitsPerPixel();
  const Vec3 centre = object().position();
  // At that scale, a point 200 pixels right of the screen's centre lies 2 units right of the
  // camera.
  return {centre.x + (screen.x - size.x / 2) * k, centre.y + (screen.y - size.y / 2) * k, 0};
}

Vec2 Camera::worldToScreen(Vec3 p) const {
  const Vec2 size = world().screenSize();
  const float k = unitsPerPixel();
  const Vec3 centre = object().position();
  // A zero scale cannot be divided by, so every point maps to the screen's centre.
  if (k == 0) return {size.x / 2, size.y / 2};
  return {(p.x - centre.x) / k + size.x / 2, (p.y - centre.y) / k + size.y / 2};
}

Camera* Camera::main(const World& world) {
  for (const auto& root : world.roots())
    for (Camera* c : root->getComponentsInChildren<Camera>())
      if (c->isMain && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("orthographicSize", &Camera::orthographicSize)
      .field("background", &Camera::background)
      .field("isMain", &Camera::isMain);
}

}  // namespace engine
