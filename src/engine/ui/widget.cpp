/*
 * Places widgets in screen pixels and finds which one a pointer is over. The canvas gives the
 * scale from reference pixels, and WidgetRects turns a widget's anchor, pivot, size and offset
 * into a rectangle, working up through its parents and remembering the results. PointerTargets
 * copies those rectangles for the widgets that take the pointer, canvas by canvas, and topAt
 * searches the copy. topThisFrame shares one copy per world and frame until changed() drops it,
 * while the free functions at the end build a new one for each call.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <memory>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

namespace engine {

float Canvas::scale() const {
  const Vec2 screen = world().screenSize();
  // A reference size of zero or less cannot be divided by, so it counts as unscaled. Otherwise the
  // smaller ratio keeps the whole reference area on the screen: 1920x1080 shown on 1280x1080 gives
  // min(0.67, 1) = 0.67.
  if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
  return std::min(screen.x / referenceSize.x, screen.y / referenceSize.y);
}

ScreenRect Canvas::screenRect() const {
  const Vec2 screen = world().screenSize();
  return {0, 0, screen.x, screen.y};
}

// The result is in reference pixels from the screen's centre: at scale 0.5 on a 1000x500 screen,
// (750, 250) becomes (500, 0).
Vec2 Canvas::toCanvasSpace(Vec2 screen) const {
  const ScreenRect r = screenRect();
  const float k = scale();
  return {(screen.x - (r.x + r.width / 2)) / k, (screen.y - (r.y + r.height / 2)) / k};
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceSize", &Canvas::referenceSize).field("sortOrder", &Canvas::sortOrder);
}

Canvas* Widget::canvas() const {
  return object().getComponentInParent<Canvas>();
}

namespace {
std::uint64_t rectanglesWorkedOut_ = 0;
}  // namespace

std::uint64_t Widget::rectanglesWorkedOut() {
  return rectanglesWorkedOut_;
}

ScreenRect Widget::screenRect() const {
  return WidgetRects().of(*this);
}

// A remembered rectangle is not checked against later moves, so one WidgetRects suits a single
// pass over an unchanging layout. A widget under no canvas gets an empty rectangle.
ScreenRect WidgetRects::of(const Widget& widget) {
  if (const auto known = known_.find(&widget); known != known_.end()) return known->second;
  ++rectanglesWorkedOut_;
  const Canvas* c = widget.canvas();
  if (!c) return known_[&widget] = {};
  const float k = c->scale();
  // The parent's rectangle: the nearest widget above, or the canvas. Plain objects in between (a row that
  // only groups its widgets) move their children by their own offsets.
  ScreenRect parent = c->screenRect();
  const SceneObject& object = widget.object();
  Vec3 offset = object.localPosition();
  for (const SceneObject* o = object.parent(); o; o = o->parent()) {
    if (const Widget* w = o->getComponent<Widget>()) {
      parent = of(*w);
      break;
    }
    // Stopping here leaves the canvas object's own position out of the offset.
    if (o->getComponent<Canvas>()) break;
    offset = offset + o->localPosition();
  }
  // With a parent of 800x600 at the origin, k 0.5, size 200x100, anchor and pivot (0.5, 0.5) and
  // offset (40, 0), the widget is 100x50, its pivot lands on (420, 300) and its corner on (370,
  // 275). Only its own local scale changes its size, not that of the objects above.
  const float w = widget.size.x * k * object.localScale().x, h = widget.size.y * k * object.localScale().y;
  const float ax = parent.x + parent.width * widget.anchor.x + offset.x * k;
  const float ay = parent.y + parent.height * widget.anchor.y + offset.y * k;
  return known_[&widget] = {ax - w * widget.pivot.x, ay - h * widget.pivot.y, w, h};
}

void Widget::describe(TypeBuilder<Widget>& t) {
  t.field("size", &Widget::size)
      .field("anchor", &Widget::anchor)
      .field("pivot", &Widget::pivot)
      .field("raycastTarget", &Widget::raycastTarget);
}

namespace {
bool takesPointer(const Widget& w) {
  return w.raycastTarget && w.isActiveAndEnabled() && CanvasGroup::raycastsAt(w.object());
}
}  // namespace

namespace {
// A button's rectangle grown to at least side x side about its centre.
ScreenRect reachOf(const ScreenRect& r, float side) {
  const float w = std::max(r.width, side), h = std::max(r.height, side);
  return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}
bool onButton(const Widget& w) {
  for (const SceneObject* o = &w.object(); o; o = o->parent())
    if (o->getComponent<Button>()) return true;
  return false;
}
float distance2(const ScreenRect& r, Vec2 p) {
  const float dx = r.x + r.width / 2 - p.x, dy = r.y + r.height / 2 - p.y;
  return dx * dx + dy * dy;
}
}  // namespace

PointerTargets::PointerTargets(const World& world) {
  // Shared by the whole pass, so a parent with many children is worked out once.
  WidgetRects rects;
  const bool fingers = world.input().handheld();
  for (const auto& root : world.roots())
    for (const Canvas* c : root->getComponentsInChildren<Canvas>()) {
      if (!c->isActiveAndEnabled()) continue;
      Layer& layer = layers_.emplace_back();
      layer.sortOrder = c->sortOrder;
      const float side = kTouchSide * c->scale();
      for (const Widget* w : c->object().getComponentsInChildren<Widget>()) {
        if (!takesPointer(*w)) continue;
        const ScreenRect rect = rects.of(*w);
        // The reach records the index the widget is about to get, so this has to run before the
        // widget is added. topAt uses that index both to find the widget and to compare drawing
        // order.
        if (fingers && w->object().getComponent<Button>() && (rect.width < side || rect.height < side))
          layer.reaches.emplace_back(layer.widgets.size(), reachOf(rect, side));
        layer.widgets.emplace_back(w, rect);
      }
    }
}

const Widget* PointerTargets::topAt(Vec2 screen) const {
  const Widget* top = nullptr;
  int topOrder = 0;
  std::size_t topLayer = 0, topIndex = 0;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const Layer& layer = layers_[l];
    // An equal sort order is not skipped, so the later canvas wins a tie, just as the later widget
    // wins within one canvas.
    if (top && layer.sortOrder < topOrder) continue;
    for (std::size_t i = 0; i < layer.widgets.size(); ++i)
      if (layer.widgets[i].second.contains(screen)) {
        top = layer.widgets[i].first;
        topOrder = layer.sortOrder;
        topLayer = l;
        topIndex = i;
      }
  }
  // A drawn button keeps its touches; elsewhere the nearest reach of a button drawn at or above what is hit.
  if (top && onButton(*top)) return top;
  const Widget* reached = nullptr;
  float nearest = 0;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const Layer& layer = layers_[l];
    if (top && (layer.sortOrder < topOrder || (layer.sortOrder == topOrder && l < topLayer))) continue;
    for (const auto& [i, reach] : layer.reaches) {
      // In the hit widget's own canvas, a button listed before it lies underneath, so its enlarged
      // reach must not take the touch through it.
      if (top && l == topLayer && i <= topIndex) continue;
      if (!reach.contains(screen)) continue;
      const float d = distance2(reach, screen);
      // Distance to the centre decides where reaches overlap, whatever their canvases' orders; on
      // a tie the one visited later wins.
      if (!reached || d <= nearest) {
        reached = layer.widgets[i].first;
        nearest = d;
      }
    }
  }
  return reached ? reached : top;
}

namespace {
// This frame's pointer targets, kept by the world.
struct FramePointerTargets {
  std::uint64_t frame = 0;
  std::optional<PointerTargets> targets;
  std::vector<std::pair<Vec2, const Widget*>> answers;  // a frame asks of one position or two
};

FramePointerTargets& framePointerTargets(World& world) {
  return world.global<FramePointerTargets>([] { return std::make_unique<FramePointerTargets>(); });
}
}  // namespace

const Widget* PointerTargets::topThisFrame(World& world, Vec2 screen) {
  FramePointerTargets& kept = framePointerTargets(world);
  const std::uint64_t frame = world.clock().frameCount();
  // The copy holds plain widget pointers and old rectangles, so it must not carry over into
  // another frame. Clearing the answers with it also covers a reset by changed(), which leaves
  // them in place.
  if (!kept.targets || kept.frame != frame) {
    kept.targets.emplace(world);
    kept.frame = frame;
    kept.answers.clear();
  }
  // An exact comparison is enough, since a near miss only costs another search. A null answer is
  // remembered too.
  for (const auto& [at, top] : kept.answers)
    if (at.x == screen.x && at.y == screen.y) return top;
  const Widget* top = kept.targets->topAt(screen);
  kept.answers.emplace_back(screen, top);
  return top;
}

void PointerTargets::changed(World& world) {
  if (FramePointerTargets* kept = world.findGlobal<FramePointerTargets>()) kept->targets.reset();
}

const Widget* topWidgetAt(const World& world, Vec2 screen) {
  return PointerTargets(world).topAt(screen);
}

bool isPointerOverWidget(const World& world, Vec2 screen) {
  return topWidgetAt(world, screen) != nullptr;
}

// A finger that is not among the current touches counts as over nothing.
bool isTouchOverWidget(World& world, int fingerId) {
  for (const Touch& t : world.input().touches())
    if (t.fingerId == fingerId) return isPointerOverWidget(world, t.position);
  return false;
}

}  // namespace engine
