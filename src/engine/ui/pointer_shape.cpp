#include "engine/ui/pointer_shape.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {
struct Draggables {
  DraggableTest test;
};

// A press on the widget reaches every button on it and above it, as Button's own pointer test says.
bool pressable(const Widget& top) {
  for (const SceneObject* o = &top.object(); o; o = o->parent())
    for (const Button* b : o->getComponents<Button>())
      if (b->interactable && b->isActiveAndEnabled() && CanvasGroup::interactableAt(*o)) return true;
  return false;
}
}  // namespace

void setDraggableTest(World& world, DraggableTest test) {
  world.global<Draggables>([] { return std::make_unique<Draggables>(); }).test = std::move(test);
}

PointerShape pointerShapeAt(const World& world, Vec2 screen) {
  // A widget takes the pointer before the scene under it.
  if (const Widget* top = topWidgetAt(world, screen))
    return pressable(*top) ? PointerShape::Hand : PointerShape::Arrow;
  const Draggables* draggables = world.findGlobal<Draggables>();
  return draggables && draggables->test && draggables->test(screen) ? PointerShape::Hand
                                                                    : PointerShape::Arrow;
}

}  // namespace engine
