#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/spline.h"

namespace engine {

class Material;

// A flat shape drawn along a spline of control points in its object's space: a band of `edgeWidth` along the
// spline and, when it is closed, a fill inside. The fill is a fan of triangles around the mean of the sampled
// outline, right for convex outlines (and for any outline that mean sees whole); other outlines overlap
// themselves. Shapes are drawn with the sprites, in the same order of sorting layer, sorting order and
// hierarchy; they are not in the sprite draw list, so they are never what lies under the pointer.
// Fewer than two distinct points, or a zero width with no fill, draw nothing.
//
// In templates the spline is a list of control points:
//   "spline": [{"position": [0, 0], "leftTangent": [-1, 0], "rightTangent": [1, 0], "mode": 1}, ...]
class SpriteShape : public Component {
 public:
  Spline spline;                       // the outline, in the object's units; default no points
  bool closed = false;                 // runs from the last point back to the first and is filled
  Color fillColor;                     // colour inside a closed shape; default opaque white
  Color edgeColor = {0, 0, 0, 1};      // colour of the band along the spline; default opaque black
  float edgeWidth = 0.1f;              // width of the band in the object's units (world units at scale 1)
  std::shared_ptr<Material> material;  // shared look: its "tint" multiplies both colours when drawn
  int sortingLayer = 0;                // as a sprite's: coarse draw order, lower first; default 0
  int sortingOrder = 0;                // as a sprite's: order inside the sorting layer; default 0

  // Triangles to draw, in the object's space: `fill` and `edge` index `vertices` three by three.
  struct Mesh {
    std::vector<Vec2> vertices;
    std::vector<int> fill;
    std::vector<int> edge;
  };
  Mesh mesh() const;

  // Active, enabled, with something to draw (a visible edge, or a visible fill of a closed shape).
  bool visible() const;

  static void describe(TypeBuilder<SpriteShape>& t);
};

}  // namespace engine
