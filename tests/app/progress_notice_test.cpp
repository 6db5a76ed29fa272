#include "app/progress_notice.h"

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/ui/text.h"
#include "game/game_types.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed afterwards.
struct Folder {
  Folder() : root(fs::temp_directory_path() / ("mishap-notice-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

// The shipped game from its start scene, with the player's data in `folder`, told to warn when it cannot
// keep them.
std::unique_ptr<engine::HeadlessRunner> launch(const std::filesystem::path& folder) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.seed = 1;
  o.resourcesRoot = MISHAP_RESOURCES;
  o.dataFolder = folder;
  auto runner = std::make_unique<engine::HeadlessRunner>(o);
  game::registerGameTypes(runner->world().registry());
  app::tellWhenProgressIsNotKept(runner->world());
  runner->world().loadScene("StartScene");
  runner->step(3);
  return runner;
}

// The toast's text while it is up, or "" when it is hidden.
std::string toast(engine::World& world) {
  engine::SceneObject* canvas = world.find("Canvas");
  engine::SceneObject* widget = canvas ? canvas->findChild("Toast") : nullptr;
  if (!widget || !widget->activeSelf()) return "";
  return widget->getComponentInChildren<engine::Text>(true)->text;
}

TEST(ProgressNotice, AFolderThatCannotBeWrittenIsToldOnceOnTheFirstScreenWithAToast) {
  const Folder folder;
  std::ofstream(folder.root / "file") << "not a folder";
  auto runner = launch(folder.root / "file" / "data");
  engine::World& world = runner->world();
  ASSERT_EQ(world.sceneName(), "PlayScene");
  EXPECT_EQ(toast(world), app::kProgressNotKept);
  runner->runFor(app::kProgressNoticeSeconds + 1);
  EXPECT_EQ(toast(world), "") << "a toast: it goes";
  world.loadScene("PlayScene");  // the next level
  runner->step(3);
  EXPECT_EQ(toast(world), "") << "once";
}

// What stands in the way is said as it is: a folder where the save file goes is not a folder that cannot be
// written.
TEST(ProgressNotice, SaysWhatStandsInTheWay) {
  const Folder folder;
  fs::create_directories(folder.root / "data" / "prefs.sqlite");
  auto runner = launch(folder.root / "data");
  ASSERT_EQ(runner->world().sceneName(), "PlayScene");
  EXPECT_EQ(toast(runner->world()), app::kProgressNotKeptFolderInTheWay);
  EXPECT_EQ(app::whyProgressIsNotKept(folder.root / "file" / "prefs.sqlite"), app::kProgressNotKept)
      << "no folder to write in";
  fs::create_directories(folder.root / "broken");
  std::ofstream(folder.root / "broken" / "prefs.sqlite") << "not a store";
  EXPECT_EQ(app::whyProgressIsNotKept(folder.root / "broken" / "prefs.sqlite"),
            app::kProgressNotKeptUnreadable);
}

// Saves on a full disk for as long as it lasts: files cannot grow (RLIMIT_FSIZE 0, its signal ignored).
void saveOnAFullDisk(engine::World& world, int level) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  rlimit none = saved;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &none);
  world.prefs().setInt("Level", level);
  world.prefs().save();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
}

TEST(ProgressNotice, AFailedSaveIsToldOnceOnTheNextScreen) {
  const Folder folder;
  auto runner = launch(folder.root / "data");
  engine::World& world = runner->world();
  ASSERT_EQ(world.sceneName(), "PlayScene");
  saveOnAFullDisk(world, 2);
  ASSERT_TRUE(world.prefs().hasUnsavedChanges());
  EXPECT_EQ(toast(world), "") << "this screen is about to go";
  world.loadScene("PlayScene");  // the next level, as after a reward
  runner->step(3);
  EXPECT_EQ(toast(world), app::kProgressNotSaved);
  runner->runFor(app::kProgressNoticeSeconds + 1);
  saveOnAFullDisk(world, 3);
  world.loadScene("PlayScene");
  runner->step(3);
  EXPECT_EQ(toast(world), "") << "once";
  world.prefs().save();
  EXPECT_FALSE(world.prefs().hasUnsavedChanges()) << "saved once it can be";
}

TEST(ProgressNotice, KeptProgressIsNotTold) {
  const Folder folder;
  auto runner = launch(folder.root / "data");
  ASSERT_EQ(runner->world().sceneName(), "PlayScene");
  EXPECT_EQ(toast(runner->world()), "");
}

}  // namespace
