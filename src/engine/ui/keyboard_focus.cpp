#include "engine/ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget.h"

namespace engine {

KeyboardFocus& KeyboardFocus::of(World& world) {
  return world.global<KeyboardFocus>([&world] {
    auto system = std::make_unique<KeyboardFocus>();
    world.addSystem(*system);
    return system;
  });
}

const KeyboardFocus* KeyboardFocus::find(const World& world) {
  return world.findGlobal<KeyboardFocus>();
}

Button* KeyboardFocus::focused() const {
  // A button switched off since the focus's last turn (its panel closed) shows no ring.
  Button* b = focused_.get();
  return b && b->isActiveAndEnabled() ? b : nullptr;
}

void KeyboardFocus::focus(Button& button) {
  focused_ = &button;
}

void KeyboardFocus::clear() {
  focused_.reset();
}

namespace {

Vec2 centreOf(const Widget& w) {
  const ScreenRect r = w.screenRect();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The index among the canvas's children of the one that holds `o`: later children are drawn on top.
int panelOf(const SceneObject& o, const SceneObject& canvas) {
  const SceneObject* panel = &o;
  while (panel->parent() && panel->parent() != &canvas)
    panel = panel->parent();
  for (std::size_t i = 0; i < canvas.childCount(); ++i)
    if (&canvas.child(i) == panel) return static_cast<int>(i);
  return 0;
}

struct Entry {
  Button* button;
  int sortOrder, panel;
  float row, x;  // the row: the centre's height, in steps of a few pixels so that a row's buttons share it
};

}  // namespace

std::vector<Button*> KeyboardFocus::reachable(const World& world) {
  constexpr float kRowPixels = 8;
  std::vector<Entry> entries;
  const PointerTargets targets(world);
  for (const auto& root : world.roots())
    for (const Canvas* c : root->getComponentsInChildren<Canvas>()) {
      if (!c->isActiveAndEnabled()) continue;
      for (Button* b : c->object().getComponentsInChildren<Button>()) {
        const Widget* face = b->object().getComponent<Widget>();
        if (!face || face->canvas() != c || !b->isActiveAndEnabled() || !b->interactable ||
            !CanvasGroup::interactableAt(b->object()))
          continue;
        const ScreenRect r = face->screenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        const Vec2 centre = centreOf(*face);
        const Widget* top = targets.topAt(centre);
        if (!top || !top->object().isChildOf(b->object())) continue;  // covered, or under the screen's edge
        entries.push_back({b, c->sortOrder, panelOf(b->object(), c->object()),
                           std::round(centre.y / kRowPixels), centre.x});
      }
    }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    if (a.panel != b.panel) return a.panel > b.panel;
    if (a.row != b.row) return a.row > b.row;  // y grows upwards: the top row first
    return a.x < b.x;
  });
  std::vector<Button*> order;
  order.reserve(entries.size());
  for (const Entry& e : entries)
    order.push_back(e.button);
  return order;
}

void KeyboardFocus::step(const std::vector<Button*>& order, int by) {
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), focused());
  const int n = static_cast<int>(order.size());
  int next = 0;
  if (at != order.end())
    next = (static_cast<int>(at - order.begin()) + by + n) % n;
  else if (by < 0)
    next = n - 1;
  focused_ = order[static_cast<std::size_t>(next)];
}

void KeyboardFocus::move(const std::vector<Button*>& order, Vec2 direction) {
  const Button* from = focused();
  if (!from) return;
  const Vec2 start = centreOf(*from->object().getComponent<Widget>());
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : order) {
    if (b == from) continue;
    const Vec2 d = centreOf(*b->object().getComponent<Widget>()) - start;
    const float along = d.x * direction.x + d.y * direction.y;
    if (along < 1) continue;  // not that way
    const float across = std::abs(d.x * direction.y - d.y * direction.x);
    // Straight ahead wins over a nearer button off to the side.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  if (best) focused_ = best;
}

void KeyboardFocus::tween(World& world) {
  const Input& input = world.input();
  // The pointer is back in use: the ring goes until Tab is pressed again.
  const bool touched = input.touchCount() > 0 && input.touch(0).phase == TouchPhase::Began;
  if (input.mouseButtonDown(0) || touched) focused_.reset();

  const auto fresh = [&](Key k) { return input.keyDown(k) && !taken(k); };
  // Most frames no key of ours goes down and no ring shows: the buttons need not be gathered.
  if (!focused() && !fresh(Key::Tab) && !fresh(Key::Escape)) {
    taken_.fill(false);
    return;
  }
  const std::vector<Button*> order = reachable(world);
  if (focused() && std::find(order.begin(), order.end(), focused()) == order.end()) focused_.reset();

  if (fresh(Key::Tab)) step(order, input.key(Key::LeftShift) || input.key(Key::RightShift) ? -1 : 1);
  if (fresh(Key::Left)) move(order, {-1, 0});
  if (fresh(Key::Right)) move(order, {1, 0});
  if (fresh(Key::Up)) move(order, {0, 1});
  if (fresh(Key::Down)) move(order, {0, -1});
  if (Button* b = focused(); b && (fresh(Key::Return) || fresh(Key::Space))) b->keyPress();
  if (fresh(Key::Escape)) {
    const auto cancel = std::find_if(order.begin(), order.end(), [](const Button* b) { return b->cancel; });
    if (cancel != order.end())
      (*cancel)->keyPress();
    else
      focused_.reset();
  }
  taken_.fill(false);
}

}  // namespace engine
