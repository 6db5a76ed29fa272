/*
 * Combines the enabled groups on an object and its ancestors, walking up the parents on each call,
 * so changes count at once. Without groups the results are 1 and true.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"

namespace engine {

// Nested groups at 0.5 and 0.5 give 0.25; the product is not clamped.
float CanvasGroup::alphaAt(const SceneObject& object) {
  float a = 1;
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->enabled()) a *= g->alpha;
  return a;
}

// One refusing group decides: a group nearer the object cannot allow again what an ancestor
// blocks.
bool CanvasGroup::raycastsAt(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->enabled() && !g->blocksRaycasts) return false;
  return true;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (const CanvasGroup* g : o->getComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine
