/*
 * Plays the shipped scenes in a headless runner and checks that layout files and game code fit
 * together. A test opens a scene by name, steps or runs the runner so that the change takes
 * effect, clicks buttons by their scene path, and then reads widgets, stored preferences and the
 * game's singletons. The singletons are reached through static instance pointers, so a scene has
 * to be open before they are used. Preferences that steer how a scene starts are written before it
 * is loaded.
 */
#include <functional>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/platform/android_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/flow/fly_coin.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_ui.h"
#include "game/flow/result_ui.h"
#include "game/game_types.h"
#include "game/hud/dev_panel.h"
#include "game/hud/play_ui.h"
#include "game/menus/toast_manager.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
// Used when the build passes no folder of its own; being relative, it is looked up from the
// working directory of the test run.
#define MISHAP_RESOURCES "resources"
#endif

namespace {

// The shipped scenes, played from their layouts under resources/.
class ShippedLayout : public ::testing::Test {
 protected:
  // The test framework builds the fixture anew for each test, so no test sees another's runner or
  // captured log.
  ShippedLayout() { runner = test::quietGame(MISHAP_RESOURCES); }
  engine::World& world() { return runner->world(); }
  // Loading is followed by frames because the tests look at the scene after it has started. A
  // scene that leads on to another needs more than the two by default: the boot test gives
  // StartScene five and ends in PlayScene.
  void open(const std::string& scene, int frames = 2) {
    world().loadScene(scene);
    runner->step(frames);
  }
  // The path has to name an object with a Button in the current scene, as neither lookup is
  // checked. The click is called on the component itself, not sent as a touch at a screen
  // position.
  void press(const std::string& path) { world().find(path)->getComponent<engine::Button>()->click(); }
  void expectNoErrors() {
    // Goes through what was logged since the runner was made, so an error during loading counts as
    // well as one after the last press.
    for (const auto& e : runner->log().captured())
      EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(ShippedLayout, TheGameBootsIntoThePlaySceneOnItsStartPanelWithoutErrors) {
  open("StartScene", 5);
  ASSERT_TRUE(game::GameManager::instance);
  EXPECT_EQ(world().sceneName(), "PlayScene");
  game::PlayUI& hud = *game::GameManager::instance->playUI;
  EXPECT_TRUE(hud.preparePanel->activeInHierarchy());

  press("Canvas/Prepare/Start");  // the start control begins play
  runner->step();
  EXPECT_FALSE(hud.preparePanel->activeSelf());
  EXPECT_TRUE(hud.playPanel->activeInHierarchy());
  expectNoErrors();
}

TEST_F(ShippedLayout, TheSettingsSwitchesStoreTheirValuesAndSilenceTheSound) {
  open("PlayScene");
  game::GameManager::instance->ShowSettings();
  runner->step();
  const std::string sound = "Canvas/Settings/SoundRow/AudioSwitch";
  // The reference is kept over the presses below, which is possible because the scene is not
  // loaded again in this test.
  engine::SceneObject& knob = *world().find(sound + "/Knob");
  EXPECT_FLOAT_EQ(knob.localPosition().x, 29) << "on, from an empty store: at the right end, as on phones";

  press(sound);  // runs the switch's Toggle and the panel's ToggleAudio
  // The fallback is the opposite of the expected value, here and below: were the key missing, this
  // would read 1 and fail, so a 0 proves that the press stored it.
  EXPECT_EQ(world().prefs().getInt(game::G::AUDIO, 1), 0);
  EXPECT_FALSE(game::AudioManager::instance->isAudio);
  // The knob slides rather than jumps, so it gets half a second to go from 29 to -29.
  runner->runFor(0.5f);
  EXPECT_NEAR(knob.localPosition().x, -29, 1e-3f);

  press("Canvas/Settings/VibrationRow/HapticsSwitch");
  EXPECT_EQ(world().prefs().getInt(game::G::HAPTICS, 1), 0);
  press(sound);
  EXPECT_EQ(world().prefs().getInt(game::G::AUDIO, 0), 1);
  EXPECT_TRUE(game::AudioManager::instance->isAudio);
  expectNoErrors();
}

TEST_F(ShippedLayout, TheShopShowsTheMoneyAndLeadsBackToPlay) {
  open("PlayScene");
  // The money is added before the scene changes, so the shop's counter has to read it from the
  // shared data centre: 1500 shows as 1.5K.
  game::G::dc(world()).AddMoney(1500);
  game::GameManager::instance->GoToShopScene();
  runner->step(2);
  EXPECT_EQ(world().sceneName(), "ShopScene");
  EXPECT_EQ(world().find("Canvas/Shop/Money/Count")->getComponent<engine::Text>()->text, "1.5K");
  EXPECT_TRUE(game::AudioManager::instance) << "the audio manager came along";
  press("Canvas/Shop/Back");
  runner->step(2);
  EXPECT_EQ(world().sceneName(), "PlayScene");
  expectNoErrors();
}

// The result panel dims the play screen, but not the money counter that the reward coins fly to.
TEST_F(ShippedLayout, TheMoneyCounterStaysInFrontOfTheResultWhileTheCoinsArrive) {
  // Written before the scene loads, so that it opens in play and not on the start panel.
  world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  open("PlayScene");
  game::PlayUI& hud = *game::GameManager::instance->playUI;
  EXPECT_FALSE(hud.moneyIcon->object().activeInHierarchy()) << "hidden in play";
  game::GameManager::instance->ShowResult(true);
  runner->runFor(1.1f);
  ASSERT_TRUE(game::GameManager::instance->resultUI->object().activeInHierarchy());
  const engine::Widget& icon = *hud.moneyIcon;
  EXPECT_TRUE(icon.object().activeInHierarchy());
  const engine::ScreenRect r = icon.screenRect();
  // The middle of the icon is the point tested: a rectangle at x 100 with width 40 gives 120.
  const engine::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  // Compared by address, so another widget lying over the same point, such as the panel, fails the
  // test.
  EXPECT_EQ(engine::topWidgetAt(world(), centre), &icon) << "in front of the result panel";

  press("Canvas/Result/Success/Next");
  runner->runFor(0.55f);  // the coins are home and the counter pulses
  EXPECT_EQ(engine::topWidgetAt(world(), centre), &icon);
  const engine::Vec3 target = hud.CollectMoneyPosition();
  const auto coins = world().find("Canvas")->getComponentsInChildren<game::FlyCoin>();
  // Without a coin the loop below would check nothing and pass.
  ASSERT_FALSE(coins.empty());
  for (const game::FlyCoin* coin : coins) {
    EXPECT_NEAR(coin->object().position().x, target.x, 1e-3f);
    EXPECT_NEAR(coin->object().position().y, target.y, 1e-3f);
  }
  EXPECT_EQ(hud.coinText->object().parent(), &icon.object()) << "the count sits by the icon";
  expectNoErrors();
}

// The HUD's test operations are bound to the controls of the developer panel, which players never see.
TEST_F(ShippedLayout, TheDeveloperPanelShowsOnlyForDevelopersAndRunsTheHudsTests) {
  world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  open("PlayScene");
  const std::string panel = "Canvas/DevPanel";
  EXPECT_EQ(world().find(panel), nullptr) << "hidden in a player's game";

  // The panel is expected after a fresh load of the scene, so the switch is set first and the
  // scene opened again.
  game::DevPanel::enableFor(world());
  open("PlayScene");
  ASSERT_NE(world().find(panel), nullptr);
  // The balance is noted first and the gain compared, so the test does not depend on what the
  // player starts with.
  const int money = game::G::dc(world()).GetMoney();
  press(panel + "/Buttons/Coins");
  runner->runFor(0.7f);
  EXPECT_GE(game::G::dc(world()).GetMoney() - money, 50) << "a test flight paid";

  press(panel + "/Buttons/Toast");
  runner->step();
  const engine::SceneObject* toast = world().find("Canvas/Toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->findChild("Text")->getComponent<engine::Text>()->text, "This is a test toast!");

  const auto& pulses = engine::AndroidBridge::of(world()).pulses();
  // The list is held by reference and grows with each press, so its old length is copied here. The
  // three new pulses then stand at before, before + 1 and before + 2, and the length is asserted
  // before they are read.
  const std::size_t before = pulses.size();
  for (const char* strength : {"Light", "Medium", "Heavy"})
    press(panel + "/Buttons/" + strength);
  ASSERT_EQ(pulses.size(), before + 3);
  EXPECT_EQ(pulses[before].androidConstant, 0) << "LONG_PRESS";
  EXPECT_EQ(pulses[before + 1].androidConstant, 1) << "VIRTUAL_KEY";
  EXPECT_EQ(pulses[before + 2].androidConstant, 3) << "KEYBOARD_TAP";
  expectNoErrors();
}

}  // namespace

namespace {

// A toast lies over no button, on each screen that shows one: it moves off a button the layout's place
// would put it over (the start panel's), and keeps its place where nothing is under it.
TEST_F(ShippedLayout, AToastLiesClearOfEveryButtonOnEveryScreen) {
  // A screen is a name for the failure message and the steps that bring it up, run just before its
  // toast is shown.
  struct Screen {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Screen> screens = {
      {"start panel", [&] { open("PlayScene"); }},
      {"play", [&] { test::playLevel(*runner, 1); }},
      {"pause",
       [&] {
         // Pausing needs a level in play, so one is begun first, and the extra frame lets the
         // pause panel come up.
         test::playLevel(*runner, 2);
         game::GameManager::instance->pauseUI->Pause();
         runner->step();
       }},
      {"success",
       [&] {
         test::playLevel(*runner, 1);
         game::GameManager::instance->ShowResult(true);
         runner->runFor(1.5f);
       }},
      {"level select", [&] { open("LevelSelectScene"); }},
      {"shop", [&] { open("ShopScene"); }},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    s.open();
    // The toast is asked for once the screen stands, then given a frame before its rectangle is
    // read.
    game::ToastManager::Show(world(), "Progress will not be saved: the data folder cannot be written.", 1);
    runner->step();
    const engine::SceneObject* toast = world().find("Canvas/Toast");
    ASSERT_TRUE(toast);
    const engine::ScreenRect t = toast->getComponent<engine::Widget>()->screenRect();
    // Counted so that a screen on which no button was found fails instead of passing with nothing
    // compared.
    int buttons = 0;
    for (const engine::Button* b : world().find("Canvas")->getComponentsInChildren<engine::Button>()) {
      const engine::ScreenRect r = b->getComponent<engine::Widget>()->screenRect();
      ++buttons;
      // Two rectangles are apart when one lies wholly to the right, left, below or above the
      // other. Touching edges count as apart: a toast from y 900 with height 100 ends at 1000, and
      // a button starting at 1000 is clear of it.
      const bool apart =
          r.x >= t.x + t.width || t.x >= r.x + r.width || r.y >= t.y + t.height || t.y >= r.y + r.height;
      EXPECT_TRUE(apart) << b->object().path();
    }
    EXPECT_GT(buttons, 0);
    // Moving off a button must not push the toast out of the range 0 to 1920.
    EXPECT_GE(t.y, 0);
    EXPECT_LE(t.y + t.height, 1920);
  }
}

}  // namespace
