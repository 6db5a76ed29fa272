#pragma once

#include "engine/core/component.h"

namespace engine {

// Fades and locks a whole UI subtree: drawing multiplies every widget below by `alpha`, and while
// `blocksRaycasts` is off the widgets below are invisible to the pointer.
class CanvasGroup : public Component {
 public:
  float alpha = 1;             // 0 to 1; default 1
  bool interactable = true;    // buttons below take clicks; default true
  bool blocksRaycasts = true;  // widgets below take the pointer; default true

  // The product of the alphas of the groups on this object and above.
  static float alphaAt(const SceneObject& object);
  // Whether the groups on this object and above let the pointer (or clicks) through.
  static bool raycastsAt(const SceneObject& object);
  static bool interactableAt(const SceneObject& object);

  static void describe(TypeBuilder<CanvasGroup>& t);
};

}  // namespace engine
