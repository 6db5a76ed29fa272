#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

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

  // Rectangles worked out since the program began, a widget's parents' included: a measure of the UI's work
  // for tests, which compare it before and after a frame.
  static std::uint64_t rectanglesWorkedOut();

  static void describe(TypeBuilder<Widget>& t);
};

// Works out the rectangles of many widgets, each one's parents' only once: what the pointer test of a whole
// screen needs. A widget's rectangle follows from its parent's, so one by one they would be worked out again
// for every child.
class WidgetRects {
 public:
  ScreenRect of(const Widget& widget);

 private:
  std::unordered_map<const Widget*, ScreenRect> known_;
};

// The widgets that take the pointer (active, enabled, raycast targets under an active canvas) with their
// rectangles, in the order the pointer test goes through them: canvases by sort order, then later in the
// hierarchy on top.
//
// On a handheld a finger reaches further than a button is drawn: a button smaller than kTouchSide reference
// pixels either way takes the touches of a kTouchSide area around its centre, where nothing drawn at or
// above it takes them (a drawn button always keeps its own; of two reaches the nearer centre wins).
class PointerTargets {
 public:
  // 44 CSS pixels, the smallest target a finger hits surely, on a 390-pixel-wide phone that shows the 1080
  // reference pixels across.
  static constexpr float kTouchSide = 122;

  // Gathered from the world as it is now.
  explicit PointerTargets(const World& world);

  // The widget drawn on top at a screen position among them, or nullptr.
  const Widget* topAt(Vec2 screen) const;

  // The same, from the targets of this frame: gathered at the first question of a frame and again after a
  // click (which may open or close a panel), with each position's answer kept. Every button asks it each
  // frame, so a frame costs the widgets once, not once a button.
  static const Widget* topThisFrame(World& world, Vec2 screen);
  // The screen changed in a way the pointer test must see at once: this frame's targets are gathered again.
  static void changed(World& world);

 private:
  struct Layer {
    int sortOrder = 0;
    std::vector<std::pair<const Widget*, ScreenRect>> widgets;
    std::vector<std::pair<std::size_t, ScreenRect>> reaches;  // a button's index in widgets, and its reach
  };
  std::vector<Layer> layers_;
};

// The widget drawn on top at a screen position among those that take the pointer, or nullptr.
const Widget* topWidgetAt(const World& world, Vec2 screen);

// Whether a screen position lies over a widget that takes the pointer: active, enabled, a raycast target,
// under an active canvas.
bool isPointerOverWidget(const World& world, Vec2 screen);
// The same for the touch with this finger id; false when no such touch is down.
bool isTouchOverWidget(World& world, int fingerId);

}  // namespace engine
