#pragma once

#include "engine/core/component.h"

namespace engine {

// Lines up the active child widgets of its object from left to right, centred on the object, in sibling
// order. Runs after each frame's updates, so children added during the frame are placed before drawing.
class HorizontalLayout : public Component {
 public:
  float spacing = 20;  // reference pixels between neighbours

  void arrange();

  static void describe(TypeBuilder<HorizontalLayout>& t);

 protected:
  void lateUpdate() override { arrange(); }
};

}  // namespace engine
