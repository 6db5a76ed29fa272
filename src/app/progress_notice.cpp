#include "app/progress_notice.h"

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/menus/toast.h"
#include "game/menus/toast_manager.h"

namespace app {

namespace {

// What is still to be told. The store may report a failed save while the world goes (its last save), so
// the store's callback only marks the notice; the screens show it.
struct Notices {
  bool notKept = false;     // to tell that nothing will be saved
  bool saveFailed = false;  // to tell that a save failed
  bool toldSaveFailed = false;
};

bool screenHasToast(engine::World& world) {
  const engine::SceneObject* canvas = world.find("Canvas");
  const engine::SceneObject* widget = canvas ? canvas->findChild("Toast") : nullptr;
  return widget && widget->getComponent<game::Toast>();
}

}  // namespace

void tellWhenProgressIsNotKept(engine::World& world) {
  engine::PreferenceStore& prefs = world.prefs();
  if (prefs.file().empty()) return;
  auto notices = std::make_shared<Notices>();
  notices->notKept = !prefs.persistent();
  auto previousFailure = prefs.onSaveFailed;
  prefs.onSaveFailed = [notices, previousFailure](const std::string& reason) {
    if (previousFailure) previousFailure(reason);
    // A store that was never kept has been told so already.
    if (!notices->toldSaveFailed && !notices->notKept) notices->saveFailed = true;
  };
  auto previous = world.onSceneLoaded;
  world.onSceneLoaded = [&world, previous, notices](const std::string& scene) {
    if (previous) previous(scene);
    if (!notices->notKept && !notices->saveFailed) return;
    // The start scene hands over at once and may have no toast: wait for a screen that shows one.
    if (!screenHasToast(world)) return;
    if (notices->notKept) {
      game::ToastManager::Show(world, std::string(kProgressNotKept), kProgressNoticeSeconds);
      notices->notKept = false;
      notices->toldSaveFailed = true;  // says it all
    } else {
      game::ToastManager::Show(world, std::string(kProgressNotSaved), kProgressNoticeSeconds);
      notices->toldSaveFailed = true;
    }
    notices->saveFailed = false;
  };
}

}  // namespace app
