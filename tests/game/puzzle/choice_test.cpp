// The weather choice and the controls around an event, played in the shipped play scene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/hud/tips.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"
#include "support/level_play.h"

#ifndef MISHAP_RESOURCES
#define MISHAP_RESOURCES "resources"
#endif

using engine::Vec2;
using engine::Vec3;
using game::AttributeType;
using game::GamePhase;

namespace {

constexpr const char* kChoice = "Canvas/PlayUI/PlayPanel/Choose/Buttons/";
constexpr const char* kChooseAgain = "Canvas/PlayUI/PlayPanel/ChooseAgain/Weather";

// Level 1: drag the sun. Level 2: drag the cloud; Wind on the kite's point and Rain on the sunbather's point
// are harmless, Snow there is the accident. Level 3: nothing to drag, the choice fires the event; Wind is
// harmless, Rain the accident.
class Choice : public ::testing::Test {
 protected:
  Choice() { runner = test::quietGame(MISHAP_RESOURCES); }
  engine::World& world() { return runner->world(); }
  game::GameManager& gm() { return *game::GameManager::instance; }
  game::PlayUI& hud() { return *gm().playUI; }
  game::GameScene& scene() { return *game::GameScene::instance; }
  game::ItemsControl& control() { return *scene().itemControl; }
  Vec2 screen(Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); }

  void play(int level) { test::playLevel(*runner, level); }
  bool shown(const std::string& path) {
    engine::SceneObject* o = world().find(path);
    return o && o->activeInHierarchy();
  }
  // Clicks the button at the path as the pointer would; false when it is not on screen.
  bool tap(const std::string& path) {
    if (!shown(path)) return false;
    world().find(path)->getComponent<engine::Button>()->click();
    return true;
  }
  void drag(Vec3 from, Vec3 to) { test::dragWorld(*runner, from, to); }
  Vec3 point(int i) { return scene().curData.eventPoints.at(static_cast<std::size_t>(i)).pos; }
  Vec3 home() { return scene().itemAtt->startPos; }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Choice, ChoosingTheWeatherPutsTheHintPictureAway) {
  play(3);
  gm().GameTip();  // the rain picture
  runner->step();
  ASSERT_TRUE(hud().tips->object().activeSelf());
  ASSERT_TRUE(tap(std::string(kChoice) + "WindBtn"));
  EXPECT_FALSE(hud().tips->object().activeSelf());
}

TEST_F(Choice, TheWeatherCanBeChosenAgainBeforeTheDrop) {
  play(2);
  runner->step();
  EXPECT_FALSE(shown(kChooseAgain)) << "the choice panel is up";
  ASSERT_TRUE(tap(std::string(kChoice) + "WindBtn"));
  runner->step();
  EXPECT_FALSE(shown("Canvas/PlayUI/PlayPanel/Choose"));
  ASSERT_TRUE(tap(kChooseAgain)) << "the control bound to ChooseAttributeBtn(true) is offered";
  EXPECT_TRUE(shown("Canvas/PlayUI/PlayPanel/Choose"));
  runner->step();
  EXPECT_FALSE(shown(kChooseAgain));
  ASSERT_TRUE(tap(std::string(kChoice) + "SnowBtn"));
  EXPECT_EQ(scene().itemAtt->attribute, AttributeType::Snow) << "the second pick replaces the first";
  EXPECT_EQ(gm().gp, GamePhase::Start);
  drag(home(), point(1));
  EXPECT_TRUE(control().isRight);
  runner->step();
  EXPECT_FALSE(shown(kChooseAgain)) << "not while the accident plays";
}

TEST_F(Choice, AfterAHarmlessEventThePlayerGetsTheChoiceBackAndBackAndHint) {
  struct Case {
    int level;
    std::string wrong, right;  // buttons; empty on the sun level
    int wrongPoint, rightPoint;
  };
  for (const Case& c :
       {Case{1, "", "", 1, 0}, Case{2, "WindBtn", "SnowBtn", 0, 1}, Case{3, "WindBtn", "RainBtn", 0, 0}}) {
    SCOPED_TRACE(c.level);
    play(c.level);
    if (!c.wrong.empty()) {
      ASSERT_TRUE(tap(kChoice + c.wrong));
    }
    if (scene().itemAtt) drag(home(), point(c.wrongPoint));
    ASSERT_TRUE(control().isEventPlaying);
    ASSERT_FALSE(control().isRight);
    runner->runFor(3.0f + 0.7f + 0.6f);  // the event, the reset and the item's way home
    EXPECT_FALSE(control().isEventPlaying);
    EXPECT_EQ(shown("Canvas/PlayUI/PlayPanel/Choose"), !c.wrong.empty()) << "the choice panel is back";
    EXPECT_TRUE(shown("Canvas/PlayUI/PlayPanel/Return"));
    EXPECT_TRUE(shown("Canvas/PlayUI/PlayPanel/TipBtn"));
    if (!c.right.empty()) {
      ASSERT_TRUE(tap(kChoice + c.right));
    }
    if (scene().itemAtt) drag(home(), point(c.rightPoint));
    EXPECT_TRUE(control().isRight) << "and can still win";
  }
}

TEST_F(Choice, WhileAnAccidentPlaysBackAndHintDoNothing) {
  play(1);
  drag(home(), point(0));
  ASSERT_TRUE(control().isRight);
  EXPECT_FALSE(shown("Canvas/PlayUI/PlayPanel/Return"));
  EXPECT_FALSE(shown("Canvas/PlayUI/PlayPanel/TipBtn"));
  runner->runFor(1);
  gm().ReturnBtnOnClick();  // as a control bound to them would, hidden or not
  gm().GameTip();
  runner->runFor(1.2f);  // a walk would have glided to the answer point and jumped back to the start
  EXPECT_FALSE(hud().preparePanel->activeSelf()) << "no start panel over the accident";
  EXPECT_EQ(scene().itemAtt->object().position(), point(0)) << "no hint walk away from the accident";
  runner->runFor(3);
  EXPECT_TRUE(shown("Canvas/Result/Success"));
  EXPECT_FALSE(hud().preparePanel->activeSelf());
}

TEST_F(Choice, ASceneBuiltAgainWhileAnEventPlaysGetsNothingOfIt) {
  play(1);
  drag(home(), point(0));
  ASSERT_TRUE(control().isRight);
  runner->runFor(3);  // the result is a second away
  const game::SceneData* next = game::G::dc(world()).gld->scene(4);
  ASSERT_NE(next, nullptr);
  scene().CreateScene(*next);
  runner->runFor(4);
  EXPECT_FALSE(shown("Canvas/Result/Success")) << "no result of the scene that was left";
  EXPECT_FALSE(control().isEventPlaying);
  EXPECT_FALSE(control().isRight);
  EXPECT_TRUE(control().isNeedDrag) << "the new scene's sun can be dragged";
  drag(home(), point(0));
  EXPECT_TRUE(control().isRight);
}

}  // namespace
