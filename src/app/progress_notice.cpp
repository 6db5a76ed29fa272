#include "app/progress_notice.h"

#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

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

std::string_view whyProgressIsNotKept(const std::filesystem::path& storeFile) {
  std::error_code error;
  if (std::filesystem::is_directory(storeFile, error)) return kProgressNotKeptFolderInTheWay;
  const std::filesystem::path folder = storeFile.parent_path().empty() ? "." : storeFile.parent_path();
  if (!std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK) != 0)
    return kProgressNotKept;
  if (std::filesystem::exists(storeFile, error) && ::access(storeFile.c_str(), W_OK) != 0)
    return kProgressNotKeptReadOnly;
  return kProgressNotKeptUnreadable;
}

void tellWhenProgressIsNotKept(engine::World& world) {
  engine::PreferenceStore& prefs = world.prefs();
  if (prefs.file().empty()) return;
  auto notices = std::make_shared<Notices>();
  notices->notKept = !prefs.persistent();
  // Said as it is at the start: what stood in the way then.
  const std::string notKept(notices->notKept ? whyProgressIsNotKept(prefs.file()) : std::string_view());
  auto previousFailure = prefs.onSaveFailed;
  prefs.onSaveFailed = [notices, previousFailure](const std::string& reason) {
    if (previousFailure) previousFailure(reason);
    // A store that was never kept has been told so already.
    if (!notices->toldSaveFailed && !notices->notKept) notices->saveFailed = true;
  };
  auto previous = world.onSceneLoaded;
  world.onSceneLoaded = [&world, previous, notices, notKept](const std::string& scene) {
    if (previous) previous(scene);
    if (!notices->notKept && !notices->saveFailed) return;
    // The start scene hands over at once and may have no toast: wait for a screen that shows one.
    if (!screenHasToast(world)) return;
    if (notices->notKept) {
      game::ToastManager::Show(world, notKept, kProgressNoticeSeconds);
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
