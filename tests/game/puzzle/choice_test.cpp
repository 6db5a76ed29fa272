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
  Choice() {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.resourcesRoot = MISHAP_RESOURCES;
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());
  }
  engine::World& world() { return runner->world(); }
  game::GameManager& gm() { return *game::GameManager::instance; }
  game::PlayUI& hud() { return *gm().playUI; }
  game::GameScene& scene() { return *game::GameScene::instance; }
  game::ItemsControl& control() { return *scene().itemControl; }
  Vec2 screen(Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); }

  void play(int level) {
    world().prefs().setInt(game::G::LEVEL, level);
    world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
    world().loadScene("PlayScene");
    runner->step(2);
  }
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
  void drag(Vec3 from, Vec3 to) {
    runner->mouseDown(screen(from));
    runner->step();
    runner->mouseMove(screen(to));
    runner->step();
    runner->mouseUp(screen(to));
    runner->step();
  }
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

}  // namespace
