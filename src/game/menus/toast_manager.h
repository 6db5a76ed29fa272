#pragma once

#include <string>

#include "engine/core/handle.h"
#include "game/menus/toast.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// Shows short messages on the current screen's one toast widget: fade in, hold, fade out.
struct ToastManager {
  // Shows text for duration seconds between the two fades; returns at once.
  static void Show(engine::World& world, const std::string& text, float duration);
  // Takes the screen's toast away at once, whatever it was showing.
  static void Hide(engine::World& world);
  // Finds the screen's canvas and toast widget ahead of time.
  static void Prepare(engine::World& world);

  // The screen's canvas, its "Toast" child and that child's Toast, refreshed only once the canvas is gone.
  // Kept per world rather than in statics, since a process may run several worlds (tests).
  struct Cache {
    engine::Handle<engine::SceneObject> canvas;
    engine::Handle<engine::SceneObject> theToast;
    engine::Handle<Toast> curToast;
  };
  static Cache& cache(engine::World& world);
};

}  // namespace game
