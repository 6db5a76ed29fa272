/*
 * Runs the game's boot headless and checks what it leaves in the preferences, the log, the scene
 * and the publisher SDK. SetUp empties the data folder and launch() does not, so what one launch
 * stores reaches the next launch of the same test and no other test.
 */
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/platform/publisher_sdk.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/flow/sdk_manager.h"
#include "game/game_types.h"

namespace fs = std::filesystem;

namespace {

// Two launches of the game on one data folder: each runs the start scene's boot and lands in the play scene.
class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    data = fs::temp_directory_path() / ("mishap-boot-" + std::to_string(::getpid()));
    fs::remove_all(data);
  }
  void TearDown() override { fs::remove_all(data); }

  // The types are registered before the load, since the scene's components are made from the
  // registry. Three frames are enough for the boot to reach the play scene.
  std::unique_ptr<engine::HeadlessRunner> launch() {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.dataFolder = data;
    o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/boot";
    auto runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(runner->world().registry());
    runner->world().loadScene("StartScene");
    runner->step(3);
    return runner;
  }

  fs::path data;
};

TEST_F(Boot, TheFirstLaunchMarksBothTimesAndOpensThePlaySceneOnItsStartPanel) {
  auto runner = launch();
  engine::World& world = runner->world();
  EXPECT_EQ(world.sceneName(), "PlayScene");
  EXPECT_TRUE(world.prefs().hasKey(game::G::FIRST_LOGIN_TIME));
  const std::string first = world.prefs().getString(game::G::FIRST_LOGIN_TIME);
  EXPECT_EQ(first.front(), '-') << "a local date's serialised form reads negative";
  EXPECT_EQ(world.prefs().getInt(game::G::LOAD_START_UI, 0), game::G::LOAD_YES);
  EXPECT_EQ(game::GameManager::instance->gp, game::GamePhase::Prepare);
  std::vector<std::string> marks;
  // Each message is cut after its first colon, which drops the varying time and leaves the order
  // to compare.
  for (const auto& e : runner->log().captured())
    if (e.text.starts_with("Saving")) marks.push_back(e.text.substr(0, e.text.find(':') + 1));
  EXPECT_THAT(marks, ::testing::ElementsAre("Saving first login time:", "Saving login time:"));
  EXPECT_TRUE(game::SDKManager::Sdk(world).initialized());
}

TEST_F(Boot, ASecondLaunchKeepsTheFirstTimeAndOpensOnTheStartPanelAgain) {
  std::string first;
  {
    // This block destroys the first runner before the second opens the same folder.
    auto runner = launch();
    first = runner->world().prefs().getString(game::G::FIRST_LOGIN_TIME);
    runner->world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);  // as beginning play does
  }
  auto runner = launch();
  EXPECT_EQ(runner->world().prefs().getString(game::G::FIRST_LOGIN_TIME), first);
  EXPECT_EQ(runner->world().prefs().getInt(game::G::LOAD_START_UI, 0), game::G::LOAD_YES);
  EXPECT_FALSE(runner->log().contains("Saving first login time:"));
  EXPECT_TRUE(runner->log().contains("Saving login time:"));
}

}  // namespace
