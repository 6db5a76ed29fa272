/*
 * Turns the nested, anchored rectangles of the UI tree into screen pixels and finds which widget
 * lies under a position. A widget's rectangle is worked out afresh at each call by climbing to the
 * nearest widget above it or to the canvas, so there is no layout pass to run first. The position
 * tests walk the world's canvases and compare against those same rectangles, so a moved widget is
 * hit at its new place at once.
 */
#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"

namespace engine {

float Canvas::scale() const {
  const Vec2 screen = world().screenSize();
  if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
  // The smaller ratio lets the whole reference area fit: 1080 x 1920 on a 2160 x 2880 screen gives
  // min(2, 1.5) = 1.5.
  return std::min(screen.x / referenceSize.x, screen.y / referenceSize.y);
}

ScreenRect Canvas::screenRect() const {
  const Vec2 screen = world().screenSize();
  return {0, 0, screen.x, screen.y};
}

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

ScreenRect Widget::screenRect() const {
  const Canvas* c = canvas();
  if (!c) return {};
  const float k = c->scale();
  // The parent's rectangle: the nearest widget above, or the canvas. Plain objects in between (a row that
  // only groups its widgets) move their children by their own offsets.
  ScreenRect parent = c->screenRect();
  Vec3 offset = object().localPosition();
  for (const SceneObject* o = object().parent(); o; o = o->parent()) {
    if (const Widget* w = o->getComponent<Widget>()) {
      // This rectangle already holds everything further up, so the climb ends here; going on would
      // count the higher offsets twice.
      parent = w->screenRect();
      break;
    }
    // Stops before the canvas's own position is added: the canvas rectangle is the screen,
    // wherever its object stands.
    if (o->getComponent<Canvas>()) break;
    offset = offset + o->localPosition();
  }
  // Only the widget's own local scale enters its size; the scales of the objects above are not
  // applied.
  const float w = size.x * k * object().localScale().x, h = size.y * k * object().localScale().y;
  const float ax = parent.x + parent.width * anchor.x + offset.x * k;
  const float ay = parent.y + parent.height * anchor.y + offset.y * k;
  // With k = 1, a parent 1080 wide from x = 0, anchor and pivot x of 1, offset -20 and width 100,
  // ax is 1060 and the left edge 960.
  return {ax - w * pivot.x, ay - h * pivot.y, w, h};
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

const Widget* topWidgetAt(const World& world, Vec2 screen) {
  const Widget* top = nullptr;
  int topOrder = 0;
  for (const auto& root : world.roots())
    for (const Canvas* c : root->getComponentsInChildren<Canvas>()) {
      // Only a strictly lower order is skipped, so between canvases of equal order the one visited
      // later takes the hit.
      if (!c->isActiveAndEnabled() || (top && c->sortOrder < topOrder)) continue;
      for (const Widget* w : c->object().getComponentsInChildren<Widget>())
        if (takesPointer(*w) && w->screenRect().contains(screen)) {
          top = w;
          topOrder = c->sortOrder;
        }
    }
  return top;
}

bool isPointerOverWidget(const World& world, Vec2 screen) {
  for (const auto& root : world.roots())
    for (const Canvas* c : root->getComponentsInChildren<Canvas>()) {
      if (!c->isActiveAndEnabled()) continue;
      for (const Widget* w : c->object().getComponentsInChildren<Widget>())
        if (takesPointer(*w) && w->screenRect().contains(screen)) return true;
    }
  return false;
}

bool isTouchOverWidget(World& world, int fingerId) {
  for (const Touch& t : world.input().touches())
    if (t.fingerId == fingerId) return isPointerOverWidget(world, t.position);
  return false;
}

}  // namespace engine
