/*
 * Plays the first shipped level and pauses it by Escape, by loss of focus and by opening the
 * settings, then checks that the level resumes from the same state. A pause stops the world clock
 * while frames go on being stepped, so delays, sounds and positions can be compared before and
 * after many frames. The buttons are clicked from code by their scene path, while drags and keys
 * go through the runner's input and take effect when a frame is stepped.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_ui.h"
#include "game/flow/result_ui.h"
#include "game/hud/play_ui.h"
#include "game/menus/settings_ui.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
// Used when the build gives no path; it is relative to the directory the test is run from.
#define MISHAP_RESOURCES "resources"
#endif

namespace {

using engine::Vec3;

// The first shipped level (the sun and the snowman), played from the shipped play scene. The sun starts at
// (-3.5, 4.5); dropped on the snowman at (-1.5, -5.5) it sets off the accident, whose result comes 2.5 s
// after the drop, and the result panel 1 s after that.
constexpr Vec3 kSun{-3.5f, 4.5f, 0};
constexpr Vec3 kSnowman{-1.5f, -5.5f, 0};
constexpr double kDropToPanel = 2.5 + 1;

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = test::quietGame(MISHAP_RESOURCES);
    test::playLevel(*runner, 1);
    runner->step();
  }
  engine::World& world() { return runner->world(); }
  game::PauseUI& pause() { return *game::PauseUI::instance; }
  // activeInHierarchy also takes the parents into account, so a panel under a hidden object counts
  // as hidden.
  bool panelShown() { return pause().panel->activeInHierarchy(); }
  bool settingsShown() { return pause().settingsUI->object().activeInHierarchy(); }
  bool resultShown() { return game::GameManager::instance->resultUI->object().activeInHierarchy(); }
  void press(const std::string& path) { world().find(path)->getComponent<engine::Button>()->click(); }
  // The key goes down for one stepped frame. Its release is only queued here and is taken in by
  // the next step, so a test that presses Escape twice needs a step in between.
  void escape() {
    runner->keyDown(engine::Key::Escape);
    runner->step();
    runner->keyUp(engine::Key::Escape);
  }
  // The play time of every sound the audio manager holds by name.
  std::vector<double> soundTimes() {
    // The times follow the order of the dictionary, so two results can be compared as long as no
    // sound was added or removed between them.
    std::vector<double> times;
    for (const auto& [name, source] : game::AudioManager::instance->nameAudioDict)
      times.push_back(source->time());
    return times;
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Pause, NoTimePassesWhilePausedAndTheLevelGoesOnExactlyWhereItStood) {
  test::dragWorld(*runner, kSun, kSnowman);
  // Taken right after the drag ends, so the delay is counted from the drop.
  const double droppedAt = world().clock().time();
  // One second is well inside the 2.5 s before the result, so the pause falls while the result is
  // still pending.
  runner->runFor(1);
  escape();
  ASSERT_TRUE(pause().isPaused());
  EXPECT_TRUE(panelShown());
  const double pausedAt = world().clock().time();
  const auto sounds = soundTimes();
  ASSERT_FALSE(sounds.empty()) << "the accident's sounds play";
  const Vec3 sunAt = game::GameScene::instance->itemAtt->object().position();

  runner->runFor(10);  // far longer than the result's delay
  // Exact equality is meant: a stopped clock adds nothing, not even a rounding error.
  EXPECT_EQ(world().clock().time(), pausedAt);
  EXPECT_EQ(soundTimes(), sounds) << "every sound holds where it was";
  EXPECT_FALSE(resultShown());
  EXPECT_TRUE(game::GameScene::instance->itemControl->isInvoking("ShowResult")) << "still on its way";
  EXPECT_EQ(game::GameScene::instance->itemAtt->object().position(), sunAt);

  press("Canvas/Pause/Panel/Resume");
  EXPECT_FALSE(pause().isPaused());
  EXPECT_FALSE(panelShown());
  ASSERT_TRUE(runner->runUntil([&] { return resultShown(); }, 600));
  // The clock stood still for the ten seconds, so the difference is still 3.5 s. The tolerance is
  // one and a half frames, 0.025 s.
  EXPECT_NEAR(world().clock().time() - droppedAt, kDropToPanel, 1.5 / 60) << "the pause took no time away";
}

TEST_F(Pause, SwitchingAwayPausesAndAPausedLevelTakesNoDrag) {
  runner->input().queueFocus(false);
  runner->step();
  ASSERT_TRUE(pause().isPaused());
  runner->input().queueFocus(true);
  runner->step();
  EXPECT_TRUE(pause().isPaused()) << "coming back leaves the panel up, for the player to resume";
  // The same drag that wins the level further down, so its failure here is due to the pause and
  // not to a missed target.
  test::dragWorld(*runner, kSun, kSnowman);
  EXPECT_FALSE(game::GameScene::instance->itemControl->isDrag);
  EXPECT_TRUE(game::GameScene::instance->itemControl->isNeedDrag) << "nothing was dropped";
  escape();
  EXPECT_FALSE(pause().isPaused()) << "Escape resumes as it pauses";
  test::dragWorld(*runner, kSun, kSnowman);
  EXPECT_TRUE(game::GameScene::instance->itemControl->isRight);
}

TEST_F(Pause, AnItemLetGoWhilePausedIsDroppedWhenThePlayGoesOn) {
  const auto screen = [&](Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); };
  game::ItemsControl& items = *game::GameScene::instance->itemControl;
  runner->mouseDown(screen(kSun));
  runner->step();
  runner->mouseMove(screen(kSnowman));
  // The press and the move are stepped separately, so the item is picked up at the sun before the
  // pointer moves away.
  runner->step();
  ASSERT_TRUE(items.isDrag);
  escape();
  ASSERT_TRUE(pause().isPaused());
  runner->mouseUp(screen(kSnowman));  // let go on the way to Resume
  runner->step();
  press("Canvas/Pause/Panel/Resume");
  // The release happened during the pause, so no new release event comes after resuming. The item
  // has to notice that the pointer is up.
  runner->step(2);
  EXPECT_FALSE(items.isDrag) << "the item no longer follows a pointer that lets it go";
  EXPECT_TRUE(items.isRight) << "dropped where it was held: on the snowman";
}

TEST_F(Pause, TheSettingsFromTheHudHoldTheLevelUntilTheyClose) {
  game::GameManager::instance->ShowSettings();
  runner->step();
  EXPECT_TRUE(pause().isPaused());
  // The level is paused without its own panel, so isPaused() and panelShown() have to be checked
  // separately.
  EXPECT_FALSE(panelShown()) << "the settings alone show";
  press("Canvas/Settings/Close");
  runner->step();
  EXPECT_FALSE(pause().isPaused());
  EXPECT_EQ(world().clock().timeScale(), 1);
}

TEST_F(Pause, TheSettingsFromThePanelComeBackToItAndTheMenuLeavesTheLevelAsItWas) {
  escape();
  press("Canvas/Pause/Panel/Settings");
  runner->step();
  EXPECT_TRUE(settingsShown());
  EXPECT_FALSE(panelShown());
  escape();  // Escape closes the settings first
  // A further step lets the queued key release through before the state is read.
  runner->step();
  EXPECT_FALSE(settingsShown());
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(pause().isPaused());

  press("Canvas/Pause/Panel/Menu");
  runner->step(2);
  // The reloaded scene must not inherit the stopped clock, or the new level would stand still.
  EXPECT_EQ(world().clock().timeScale(), 1);
  ASSERT_TRUE(game::GameManager::instance);
  EXPECT_TRUE(game::GameManager::instance->playUI->preparePanel->activeInHierarchy()) << "the start panel";
  EXPECT_EQ(game::GameManager::instance->curLevel, 1);
  EXPECT_EQ(world().prefs().getInt(game::G::LEVEL, 0), 1);
}

TEST_F(Pause, NothingPausesOnTheStartPanel) {
  // The setup went straight into play, so the scene is loaded again with the start panel asked
  // for.
  world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_YES);
  world().loadScene("PlayScene");
  runner->step(2);
  escape();
  runner->input().queueFocus(false);
  runner->step();
  EXPECT_FALSE(pause().isPaused());
  EXPECT_EQ(world().clock().timeScale(), 1);
}

}  // namespace
