/*
 * Routes messages to the toast widget of the current canvas, looking it up through a per-world
 * cache that both Show and Hide refresh first.
 */
#include "game/menus/toast_manager.h"

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/scene_needs.h"

namespace game {

ToastManager::Cache& ToastManager::cache(engine::World& world) {
  return world.global<Cache>([] { return std::make_unique<Cache>(); });
}

void ToastManager::Prepare(engine::World& world) {
  Cache& c = cache(world);
  // A canvas without a toast is remembered too, so a Toast added to it later is not found while
  // that canvas lives. If no canvas was found, the next call searches again.
  if (c.canvas) return;
  c.canvas = world.find(kCanvas);
  c.theToast = c.canvas ? c.canvas->findChild("Toast") : nullptr;
  c.curToast = c.theToast ? c.theToast->getComponent<Toast>() : nullptr;
}

void ToastManager::Show(engine::World& world, const std::string& text, float duration) {
  Prepare(world);
  const Cache& c = cache(world);
  if (!c.curToast) {
    // A screen without the widget shows nothing.
    world.log().warning("toast: no \"Canvas\" with a \"Toast\" child here; \"{}\" not shown", text);
    return;
  }
  c.theToast->setAsLastSibling();  // drawn over the canvas's other children
  c.curToast->ShowToast(text, duration);
}

void ToastManager::Hide(engine::World& world) {
  Prepare(world);
  if (Toast* toast = cache(world).curToast.get()) toast->Hide();
}

}  // namespace game
