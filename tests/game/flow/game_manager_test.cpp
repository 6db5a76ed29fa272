/*
 * Opens the play scene with chosen preference values and checks the level, phase, panels and input
 * state that the game manager sets up. The preferences have to be written before startLevel(),
 * because the manager acts on them as it starts. The accessors gm() and hud() go through
 * GameManager::instance, so they need a loaded play scene and lead to the new manager after a
 * reload.
 */
#include "game/flow/game_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/data/g.h"
#include "game/flow/sdk_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/game_scene.h"

using game::GameManager;
using game::GamePhase;

namespace {

// Plays the fixture catalogue: level 1 is a sun level with a hint, level 2 a cloud level without one, level 3
// the sun scene again with the fail screen and camera fitting; three distinct level ids.
class LevelStart : public ::testing::Test {
 protected:
  LevelStart() {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.seed = 7;
    o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/level_start";
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());
  }

  engine::World& world() { return runner->world(); }
  engine::PreferenceStore& prefs() { return world().prefs(); }
  // Dereferences the static instance anew on each call, so a reference kept from an earlier call
  // must not be used across a scene load.
  GameManager& gm() { return *GameManager::instance; }
  game::PlayUI& hud() { return *gm().playUI; }

  // Loads the play scene and runs its first frame, in which the game manager starts the level.
  void startLevel() {
    world().loadScene("PlayScene");
    runner->step(2);
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(LevelStart, AFirstLaunchOpensLevelOneOnTheStartPanel) {
  startLevel();
  EXPECT_EQ(gm().curLevel, 1);
  EXPECT_EQ(gm().curLevelData.id, 1);
  EXPECT_EQ(gm().gp, GamePhase::Prepare);
  EXPECT_EQ(hud().levelText->text, "Level 1");
  EXPECT_EQ(hud().coinText->text, "0");
  EXPECT_TRUE(hud().preparePanel->activeSelf());
  EXPECT_FALSE(hud().playPanel->activeSelf());
  EXPECT_TRUE(runner->log().contains("Mind the cat"));
  EXPECT_EQ(game::GameScene::instance->LvType, game::ItemType::Sun);
  EXPECT_THAT(game::SDKManager::Sdk(world()).events(),
              ::testing::ElementsAre(R"({"event":"level_started","level":1})"));
}

TEST_F(LevelStart, TheLevelNumberWrapsAroundTheDistinctLevels) {
  struct Case {
    int stored, shown, levelId;
  };
  // With three ids the level played is (stored - 1) % 3 + 1: 4 gives 1 and 8 gives 2, while the
  // number shown stays 4 or 8. Stored values below 1, here 0 and -3, are shown and played as level
  // 1 and log the warning checked at the end.
  for (const Case c :
       {Case{1, 1, 1}, Case{3, 3, 3}, Case{4, 4, 1}, Case{8, 8, 2}, Case{0, 1, 1}, Case{-3, 1, 1}}) {
    SCOPED_TRACE(c.stored);
    // Each case reloads the scene in the same world, so the stored number is the one thing set
    // differently between the cases.
    prefs().setInt(game::G::LEVEL, c.stored);
    startLevel();
    EXPECT_EQ(gm().curLevel, c.shown);
    EXPECT_EQ(gm().curLevelData.id, c.levelId);
  }
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Warning, "playing level 1"));
}

TEST_F(LevelStart, WithoutTheStartPanelASunLevelBeginsAtOnce) {
  // Without this key a launch opens on the start panel and stays in Prepare, as the first test
  // shows.
  prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  startLevel();
  EXPECT_EQ(gm().gp, GamePhase::Start);
  EXPECT_FALSE(hud().preparePanel->activeSelf());
  EXPECT_TRUE(hud().playPanel->activeSelf());
  EXPECT_TRUE(hud().object().activeSelf());
  EXPECT_EQ(hud().tipText->text, "DRAG THE SUN");
  EXPECT_TRUE(hud().tipText->object().activeSelf());
  EXPECT_EQ(hud().hintText->text, "Mind the cat");
  EXPECT_TRUE(hud().tipBtn->activeSelf());
  EXPECT_FALSE(gm().isMaskUI);
}

TEST_F(LevelStart, ACloudLevelWaitsForTheWeatherAndShowsTheDefaultHint) {
  prefs().setInt(game::G::LEVEL, 2);
  prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  startLevel();
  // The start panel is skipped here too, yet the phase is not Start: a cloud level first needs the
  // choice offered by chooseBtn.
  EXPECT_EQ(gm().gp, GamePhase::Prepare);
  EXPECT_TRUE(hud().chooseBtn->activeSelf());
  EXPECT_EQ(hud().hintText->text, "Make an accident");
  // Presses are not read before the choice: the instruction line stays as it is.
  hud().ShowTipText(std::string("watch"));
  runner->mouseDown({300, 300});
  runner->step();
  EXPECT_TRUE(hud().tipText->object().activeSelf());
}

TEST_F(LevelStart, TheFirstPressOfPlayHidesTheTipAndMasksTheWidgetsFromThenOn) {
  prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  startLevel();
  // The mask is still off before the first press, so a press over a widget is read as play. The
  // same press turns the mask on.
  runner->mouseDown({1000, 1810});  // on the hint button: the first press counts anyway
  runner->step();
  EXPECT_FALSE(hud().tipText->object().activeSelf());
  EXPECT_TRUE(gm().isMaskUI);
}

TEST_F(LevelStart, TheStartPanelControlBeginsPlayAndTheReturnControlComesBack) {
  startLevel();
  gm().ActivateUI();
  EXPECT_EQ(prefs().getInt(game::G::LOAD_START_UI, 1), game::G::LOAD_NO);
  EXPECT_EQ(gm().gp, GamePhase::Start);
  // Returning swaps the panels and turns the mask on but leaves the phase at Start, so the phase
  // alone does not tell which panel is up.
  gm().ReturnBtnOnClick();
  EXPECT_EQ(gm().gp, GamePhase::Start);
  EXPECT_TRUE(hud().preparePanel->activeSelf());
  EXPECT_FALSE(hud().playPanel->activeSelf());
  EXPECT_TRUE(gm().isMaskUI);
}

TEST_F(LevelStart, NextLevelStoresTheLevelAndReloadsWithAFreshManager) {
  prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  startLevel();
  // A handle turns false once its object is destroyed, which shows that the manager was replaced
  // and not merely reset.
  engine::Handle<GameManager> first = GameManager::instance;
  gm().NextLevel();
  runner->step(2);
  EXPECT_FALSE(first) << "the old manager went with its scene";
  EXPECT_EQ(prefs().getInt(game::G::LEVEL, 1), 2);
  EXPECT_EQ(gm().curLevel, 2);
  EXPECT_EQ(gm().curLevelData.id, 2);
}

TEST_F(LevelStart, ASecondManagerInTheSceneRemovesItsObject) {
  startLevel();
  engine::SceneObject& extra = world().createObject("Extra");
  // Taken before the step, because the object may be gone after it and the plain reference could
  // then no longer be tested.
  engine::Handle<engine::SceneObject> extraHandle = &extra;
  extra.addComponent<GameManager>();
  runner->step();
  EXPECT_FALSE(extraHandle);
  EXPECT_EQ(GameManager::instance->object().name(), "Managers");
}

TEST_F(LevelStart, LevelThreeFitsTheCameraAndShowsTheFailScreen) {
  prefs().setInt(game::G::LEVEL, 3);
  startLevel();
  EXPECT_TRUE(gm().isShowFail);
  EXPECT_FLOAT_EQ(engine::Camera::main(world())->orthographicSize, 12);
  // The hint line is read only after play begins from the start panel. Level 2 has no hint and
  // gets the default line, whereas a hint that is present but empty stays empty.
  gm().ActivateUI();
  EXPECT_EQ(hud().hintText->text, "") << "an empty hint is an empty line";
}

TEST_F(LevelStart, ABrokenCatalogueStopsTheStartWithAnErrorNamingTheFile) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/level_start_broken";
  // This swaps the world that the fixture built, before any scene was loaded in it. The registry
  // belongs to the world, so the game types have to be registered again.
  runner = std::make_unique<engine::HeadlessRunner>(o);
  game::registerGameTypes(world().registry());
  startLevel();
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Error, "game_data"));
  // The scene still loads and the manager exists, so gm() can be used. The start stopped before
  // the phase changed and before the input reader was made.
  EXPECT_EQ(gm().gp, GamePhase::Prepare);
  EXPECT_EQ(gm().userInput, nullptr) << "no input is read";
}

}  // namespace
