/*
 * Drives the play HUD in a headless world and checks the hint picture's fades, the money counter,
 * the coins' landing point, the haptics control and the test flight. Each test gets a fresh play
 * scene, stepped twice so that the HUD has started. Two clocks matter: the hint fades in on real
 * time, but its fade-out waits on game time, so tests set the time scale to 0 or 1 to tell them
 * apart. Money checks compare the data centre's balance with what the HUD shows or pays.
 */
#include "game/hud/play_ui.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/type_builder.h"
#include "engine/io/preference_store.h"
#include "engine/platform/android_bridge.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/data/g.h"
#include "game/flow/fly_coin.h"
#include "game/flow/game_manager.h"
#include "game/flow/result_ui.h"
#include "game/game_types.h"
#include "game/hud/tips.h"
#include "support/register_once.h"

using game::PlayUI;
using game::Tips;

namespace {

using test::registerOnce;

// Level 1 of the result fixture, in play: the HUD has started, so the hint picture panel is initialised.
class PlayHud : public ::testing::Test {
 protected:
  // Types and the start preference must be in place before the scene loads. The fixed seed makes
  // random amounts repeat from run to run.
  PlayHud() {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.seed = 5;
    o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/results";
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());
    registerOnce<game::ResultUI>(world().registry(), "ResultUI");
    registerOnce<game::FlyCoin>(world().registry(), "FlyCoin");
    registerOnce<Tips>(world().registry(), "Tips");
    world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
    world().loadScene("PlayScene");
    runner->step(2);
  }

  engine::World& world() { return runner->world(); }
  // Looked up through the current manager at each call, so it is valid only while the play scene
  // is loaded.
  PlayUI& hud() { return *game::GameManager::instance->playUI; }
  Tips& tips() { return *hud().tips; }
  float alpha() { return tips().group->alpha; }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(PlayHud, TheHintPicturePanelStartsSwitchedOffAtAlphaZero) {
  EXPECT_FALSE(tips().object().activeSelf());
  EXPECT_EQ(tips().group.get(), tips().object().getComponent<engine::CanvasGroup>());
  EXPECT_EQ(alpha(), 0);
}

TEST_F(PlayHud, TheHintPictureFadesInRealTimeAndOutTwoGameSecondsLater) {
  const auto picture = std::make_shared<engine::Sprite>(engine::Sprite{"Sprites/sun", {64, 64}});
  // Stops game time while runFor still advances real time, so progress from here on can only come
  // from the real clock.
  world().clock().setTimeScale(0);
  hud().ShowTips(picture);
  EXPECT_TRUE(tips().object().activeSelf());
  EXPECT_EQ(tips().Icon->sprite, picture);
  runner->runFor(0.5f);
  EXPECT_NEAR(alpha(), 0.5f, 0.05f);
  runner->runFor(0.55f);
  EXPECT_EQ(alpha(), 1) << "done within a real second while the game is paused";
  runner->runFor(3);
  EXPECT_EQ(alpha(), 1) << "the fade-out waits for two seconds of game time";

  world().clock().setTimeScale(1);
  // Game time starts counting here: two seconds of waiting and half of a one-second fade leave
  // alpha near 0.5, and by 3.1 s it has reached 0.
  runner->runFor(2.5f);
  EXPECT_NEAR(alpha(), 0.5f, 0.1f);
  runner->runFor(0.6f);
  EXPECT_EQ(alpha(), 0);
  EXPECT_TRUE(tips().object().activeSelf()) << "a faded panel stays on";
}

TEST_F(PlayHud, AFadeMovesByOneFromItsStartAndEndsAtItsEndValue) {
  struct Case {
    float start, end, time, halfway;
  };
  world().clock().setTimeScale(0);
  tips().object().setActive(true);
  // Alpha moves by a full 1 over the given time, however close the two ends are, and takes the end
  // value when the time is up. From 0 to 0.4 it stands at 0.5 halfway, past its end, then settles
  // at 0.4; from 0.8 to 1 it has gone down to 0.3 halfway and finishes at 1. The last case has no
  // duration and goes straight to 0.6.
  for (const Case c : {Case{0, 1, 1, 0.5f}, Case{1, 0, 1, 0.5f}, Case{0, 0.4f, 1, 0.5f},
                       Case{0.8f, 1, 1, 0.3f}, Case{0.2f, 0.6f, 0, 0.6f}}) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end << " over " << c.time);
    tips().startRoutine(tips().alpha(c.start, c.end, c.time));
    // A fade of zero length has no halfway point to look at.
    if (c.time > 0) {
      runner->runFor(c.time / 2);
      EXPECT_NEAR(alpha(), c.halfway, 0.05f);
    }
    runner->runFor(c.time / 2 + 0.05f);
    EXPECT_FLOAT_EQ(alpha(), c.end);
  }
}

TEST_F(PlayHud, EveryShowOfTheHintPictureSchedulesItsOwnFadeOut) {
  hud().ShowTips(nullptr);
  runner->runFor(1);
  const std::size_t pending = world().scheduler().pendingCallCount();
  hud().ShowTips(nullptr);
  EXPECT_EQ(world().scheduler().pendingCallCount(), pending + 1);
  // The shows at 0 and 1 s hide at 2 and 3 s. This stops at 2.2 s, between the two; the next run
  // ends at 4.2 s, after the second one-second fade.
  runner->runFor(1.2f);
  EXPECT_TRUE(hud().isInvoking("HideTips")) << "the second one is still to come";
  runner->runFor(2);
  EXPECT_FALSE(hud().isInvoking("HideTips"));
  EXPECT_EQ(alpha(), 0);
}

TEST_F(PlayHud, BlowCoinTextEnablesAStoppedAnimatorAndTriggersARunningOne) {
  hud().ShowMoney();  // play hides the counter; the result screen shows it before the coins come
  engine::Animator& anim = *hud().coinTextAnim;
  ASSERT_FALSE(anim.enabled());
  hud().BlowCoinText();
  EXPECT_TRUE(anim.enabled());
  EXPECT_FALSE(anim.GetBool("Blow")) << "enabling alone starts the entry state";
  // The animator enters Idle in this step, so the next call finds it running and sets the trigger
  // instead of enabling it.
  runner->step();
  EXPECT_EQ(anim.currentState(), "Idle");
  hud().BlowCoinText();
  EXPECT_TRUE(anim.GetBool("Blow"));
  runner->step();
  EXPECT_EQ(anim.currentState(), "Blow");
}

TEST_F(PlayHud, TheHudShowsTheLevelAndMoney) {
  game::G::dc(world()).AddMoney(1234);
  // The scene was loaded as level 1, so a label of 7 must come from the argument.
  hud().UpdateUI(7);
  EXPECT_EQ(hud().levelText->text, "Level 7");
  EXPECT_EQ(hud().coinText->text, game::G::FormatNum(1234));
  EXPECT_FALSE(hud().playPanel->activeSelf());
}

// The fixture's money icon hangs from the top left corner, 140 reference pixels in and 110 down.
TEST_F(PlayHud, CoinsLandOnTheMoneyIconWhereItIsDrawnWhateverTheScreen) {
  struct Case {
    engine::Vec2 screen;
    engine::Vec3 target;  // reference pixels from the canvas's centre
  };
  engine::SceneObject& canvas = *world().find("Canvas");
  // Each target is half the canvas in reference pixels, less the icon's offset: 1080 x 1920 gives
  // -540 + 140 = -400 and 960 - 110 = 850. A wider screen moves only x (-720 + 140 = -580) and a
  // taller one only y (1200 - 110 = 1090). Half the size scales everything by 0.5 and leaves the
  // target unchanged.
  for (const Case c : {Case{{1080, 1920}, {-400, 850, 0}}, Case{{1440, 1920}, {-580, 850, 0}},
                       Case{{1080, 2400}, {-400, 1090, 0}}, Case{{540, 960}, {-400, 850, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
    world().setScreenSize(c.screen);
    const engine::Vec3 target = hud().CollectMoneyPosition();
    EXPECT_NEAR(target.x, c.target.x, 1e-3f);
    EXPECT_NEAR(target.y, c.target.y, 1e-3f);

    // A real coin under the same canvas checks the target in screen pixels, by comparing its drawn
    // centre with the icon's. It is destroyed before the next screen size.
    engine::SceneObject& coin = world().instantiate(*game::GameManager::instance->flyCoinPrefab, &canvas);
    coin.setPosition(target);
    const engine::ScreenRect icon = hud().moneyIcon->screenRect();
    const engine::ScreenRect drawn = coin.getComponent<engine::Widget>()->screenRect();
    EXPECT_NEAR(drawn.x + drawn.width / 2, icon.x + icon.width / 2, 1e-2f) << "a coin there covers the icon";
    EXPECT_NEAR(drawn.y + drawn.height / 2, icon.y + icon.height / 2, 1e-2f);
    coin.destroy();
  }
}

TEST_F(PlayHud, TheHapticsTestControlPulsesOnceAtTheGivenStrength) {
  // Bound by reference, so the list shows the pulses made by the calls below.
  const auto& pulses = engine::AndroidBridge::of(world()).pulses();
  hud().TestHapticsFeedback(0.5f);
  hud().TestHapticsFeedback(1);
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_NE(pulses[0].androidConstant, pulses[1].androidConstant) << "medium, then heavy";
}

TEST_F(PlayHud, TheTestFlightPaysFiftyToOneNinetyNineInCoinsOfTen) {
  for (int i = 0; i < 5; ++i) {
    const int before = game::G::dc(world()).GetMoney();
    hud().TestFlyMoney();
    // Counted at once, because the coins are gone by the end of the run. That run of 0.7 s covers
    // the half-second flight and the 0.1 s before the money is added.
    const std::size_t coins = world().find("Canvas")->getComponentsInChildren<game::FlyCoin>().size();
    runner->runFor(0.7f);
    const int paid = game::G::dc(world()).GetMoney() - before;
    EXPECT_GE(paid, 50);
    EXPECT_LE(paid, 199);
    // Integer division drops the remainder: a payment of 199 flies 19 coins.
    EXPECT_EQ(coins, static_cast<std::size_t>(paid / 10));
  }
}

}  // namespace
