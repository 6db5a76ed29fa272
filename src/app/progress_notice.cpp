#include "app/progress_notice.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/menus/toast.h"
#include "game/menus/toast_manager.h"

namespace app {

void tellWhenProgressIsNotKept(engine::World& world) {
  const engine::PreferenceStore& prefs = world.prefs();
  if (prefs.persistent() || prefs.file().empty()) return;
  auto previous = world.onSceneLoaded;
  world.onSceneLoaded = [&world, previous, told = false](const std::string& scene) mutable {
    if (previous) previous(scene);
    if (told) return;
    // The start scene hands over at once and may have no toast: wait for a screen that shows one.
    const engine::SceneObject* canvas = world.find("Canvas");
    const engine::SceneObject* widget = canvas ? canvas->findChild("Toast") : nullptr;
    if (!widget || !widget->getComponent<game::Toast>()) return;
    game::ToastManager::Show(world, std::string(kProgressNotKept), kProgressNoticeSeconds);
    told = true;
  };
}

}  // namespace app
