#pragma once

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "engine/render/spline.h"

namespace engine {
class SpriteShape;
}

namespace game {

// Pins its object to one control point of a sprite shape: the object stands on the point (lifted by
// `yOffset`), optionally tilted to the shape's slope there. When points are inserted or removed before the
// attached one, the index moves along so that the object stays on the same point. Runs while the scene is
// being edited, and while the game plays only when `runtimeUpdate` is set.
class NodeAttach : public engine::Component {
 public:
  engine::Handle<engine::SpriteShape> spriteShapeController;  // the shape to stand on
  int index = 0;               // the control point, from 0; clamped to the shape's points and moved by edits
  bool useNormals = false;     // tilt to the slope at a curved point
  bool runtimeUpdate = false;  // keep following while the game plays
  float yOffset = 0;           // world units above the point
  bool localOffset = false;    // lift along the object's own up direction instead of the world's

  // The signed angle in degrees from direction a to direction b (counter-clockwise positive).
  static float Angle(engine::Vec3 a, engine::Vec3 b);
  // v turned counter-clockwise by degrees.
  static engine::Vec2 Rotate(engine::Vec2 v, float degrees);

  static void describe(engine::TypeBuilder<NodeAttach>& t);

 protected:
  void onCreate() override;
  void update() override;

 private:
  engine::Spline spline;  // the shape's spline as seen by the last update that worked on it
  std::size_t lastSpritePointCount = 0;
  engine::Vec3 lastPosition;  // the attached point at the last placement, unscaled
};

// Marks an object whose outline follows a sprite shape; plain data for the designer, read by nothing.
class ConformingSpline : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> m_ParentObject;

  static void describe(engine::TypeBuilder<ConformingSpline>& t);

 private:
  [[maybe_unused]] int hashCode = 0;
};

}  // namespace game
