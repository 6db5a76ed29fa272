#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// A rectangle in screen pixels, origin at the bottom left.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// The root of a UI tree. Its children are laid out in reference pixels of a 1080 x 1920 portrait screen; the
// canvas scales them uniformly to fit the screen (the short side decides) and stretches its own rectangle
// to the whole screen, so widgets anchored to an edge stay at that edge.
class Canvas : public Component {
 public:
  Vec2 referenceSize = {1080, 1920};  // reference pixels
  int sortOrder = 0;                  // canvases with a higher order are drawn and hit-tested on top

  // Screen pixels per reference pixel.
  float scale() const;
  ScreenRect screenRect() const;
  // A screen position as the local position of a centre-anchored child drawn there: reference pixels from
  // the canvas's centre.
  Vec2 toCanvasSpace(Vec2 screen) const;

  static void describe(TypeBuilder<Canvas>& t);
};

// A rectangular UI element under a canvas. Its object's local position is an offset in reference pixels from
// its anchor, a point of the parent's rectangle given in fractions (0.5, 0.5: the centre); the pivot is the
// point of its own rectangle placed there. The parent is the nearest widget above (or the canvas); the
// offsets of plain objects in between add to the widget's own.
class Widget : public Component {
 public:
  Vec2 size = {100, 100};      // reference pixels
  Vec2 anchor = {0.5f, 0.5f};  // in the parent's rectangle, 0 to 1
  Vec2 pivot = {0.5f, 0.5f};   // in this rectangle, 0 to 1
  bool raycastTarget = true;   // whether the pointer test sees it

  ScreenRect screenRect() const;
  Canvas* canvas() const;

  static void describe(TypeBuilder<Widget>& t);
};

// The widget drawn on top at a screen position among those that take the pointer (canvases by sort order,
// then later in the hierarchy on top), or nullptr.
const Widget* topWidgetAt(const World& world, Vec2 screen);

// Whether a screen position lies over a widget that takes the pointer: active, enabled, a raycast target,
// under an active canvas.
bool isPointerOverWidget(const World& world, Vec2 screen);
// The same for the touch with this finger id; false when no such touch is down.
bool isTouchOverWidget(World& world, int fingerId);

}  // namespace engine
