/*
 * Injects mouse and touch input into a headless play scene, steps frames and reads back where the
 * main item is and what the items control holds. GoogleTest builds a new fixture, and so a new
 * runner, for every test. A typical test chooses a weather, presses, moves and releases, then runs
 * the clock until the event or the way home is over. Places are written in world units and turned
 * into pixels by the camera, so input takes the same path as a player's pointer.
 */
#include <algorithm>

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
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"
#include "support/level_play.h"

using engine::Vec2;
using engine::Vec3;
using game::AttributeType;

namespace {

// Level 1 of the scene-building fixture: two clouds at (-3, 4) and (3, 4) (the second is the main item),
// event point 0 at (0, -2) with a winning Rain event and a losing Snow event, event point 1 at (5, -2). The
// camera shows 20 units from bottom to top of a 1080 x 1920 screen.
class Drag : public ::testing::Test {
 protected:
  // The types are registered and the preference is written before the load, so both are in place
  // when the scene starts. Two frames pass before a test reads GameScene::instance.
  Drag() {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/scene_build";
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());
    world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
    world().loadScene("PlayScene");
    runner->step(2);
  }
  engine::World& world() { return runner->world(); }
  game::ItemsControl& control() { return *game::GameScene::instance->itemControl; }
  // Looked up again on every call, so after CreateScene it gives the new build's item and not the
  // old one.
  game::ItemAttribute& main() { return *game::GameScene::instance->itemAtt; }
  // With 20 units over 1920 pixels, one unit is 96 pixels.
  Vec2 screen(Vec3 p) { return engine::Camera::main(world())->worldToScreen(p); }
  void choose(AttributeType a) { game::GameManager::instance->ItemAttributeBtnOnClick(a); }
  void drag(Vec3 from, Vec3 to) { test::dragWorld(*runner, from, to); }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Drag, NothingIsPickedUpBeforeTheWeatherIsChosen) {
  // No choose() came first, so the item still carries None and the press must be refused.
  runner->mouseDown(screen({3, 4, 0}));
  runner->step();
  EXPECT_FALSE(control().isDrag);
}

TEST_F(Drag, ACarriedItemFollowsThePointerAtScaleOnePointTwo) {
  choose(AttributeType::Snow);
  runner->mouseDown(screen({3, 4, 0}));
  runner->step();
  EXPECT_TRUE(control().isDrag);
  EXPECT_EQ(control().curDragItem.get(), &main().object());
  runner->mouseMove(screen({1, 1, 0}));
  runner->step();
  // A tolerance is needed because the position went from world to pixels and back.
  EXPECT_NEAR(main().object().position().x, 1, 1e-3f);
  EXPECT_NEAR(main().object().position().y, 1, 1e-3f);
  EXPECT_FLOAT_EQ(main().object().localScale().x, 1.2f);
}

TEST_F(Drag, ACancelledTouchDropsTheItemWhereItIs) {
  choose(AttributeType::Rain);
  runner->touch(3, engine::TouchPhase::Began, screen({3, 4, 0}));
  runner->step();
  // (0.2, -2) is 0.2 from event point 0, near enough to count as a drop on it.
  runner->touch(3, engine::TouchPhase::Moved, screen({0.2f, -2, 0}));
  runner->step();
  ASSERT_TRUE(control().isDrag);
  // (8, 8) lies on no event point, so isRight below would stay false if the drop used the touch's
  // last position.
  runner->touch(3, engine::TouchPhase::Canceled, screen({8, 8, 0}));  // a stale position
  runner->step();
  EXPECT_FALSE(control().isDrag);
  EXPECT_TRUE(control().isRight) << "dropped on the winning point, where the item was";
  // The item is moved from 0.2 onto the point's own x of 0, and the carried scale of 1.2 is
  // undone.
  EXPECT_EQ(main().object().localPosition(), (Vec3{0, -2, 0}));
  EXPECT_FLOAT_EQ(main().object().localScale().x, 1);
  runner->step();
  EXPECT_EQ(main().object().localPosition(), (Vec3{0, -2, 0})) << "no longer carried";
}

TEST_F(Drag, ALosingDropSetsTheItemDownThenSendsItBack) {
  choose(AttributeType::Snow);
  drag({3, 4, 0}, {0.5f, -2, 0});
  EXPECT_FALSE(control().isNeedDrag) << "a resolved drop disables dragging";
  EXPECT_EQ(main().object().localPosition(), (Vec3{0, -2, 0})) << "set down on the event point";
  EXPECT_FLOAT_EQ(main().object().localScale().x, 1);
  EXPECT_FALSE(control().isRight);
  // 2.25 seconds: the losing event, the way home and a margin of 0.05.
  runner->runFor(1.5f + 0.7f + 0.05f);
  EXPECT_EQ(main().object().localPosition(), (Vec3{3, 4, 0}));
  EXPECT_TRUE(control().isNeedDrag);
  EXPECT_FALSE(control().curDragItem);
}

TEST_F(Drag, ADropOnNothingIsLoggedAndReturnsAndPressesWaitForTheReturn) {
  choose(AttributeType::Rain);
  drag({3, 4, 0}, {8, 8, 0});
  EXPECT_TRUE(runner->log().contains("无法触发事件"));
  EXPECT_TRUE(control().isNeedDrag);
  runner->mouseDown(screen({8, 8, 0}));  // during the return: ignored
  runner->step();
  EXPECT_FALSE(control().isDrag);
  // Let go again, or the button would still be down when the next drag presses it.
  runner->mouseUp(screen({8, 8, 0}));
  runner->runFor(0.8f);
  EXPECT_EQ(main().object().localPosition(), (Vec3{3, 4, 0}));
  drag({3, 4, 0}, {0, -2, 0});
  EXPECT_TRUE(control().isRight) << "after the return the item can be picked up again, and Rain wins";
}

TEST_F(Drag, AWinningDropStaysAndThePointWinsOverALaterOne) {
  // Point 1 holds a harmless Rain event; moved beside point 0, both contain the drop at (0.2, -2).
  control().evenPoints[1].pos = {1, -2, 0};
  // The distance is 0.8. Were the radius smaller, point 0 alone would hold the drop and the test
  // would pass without trying the order of the points.
  ASSERT_LT(engine::distance({0.2f, -2, 0}, control().evenPoints[1].pos), control().evenPoints[1].raidusX);
  choose(AttributeType::Rain);
  drag({3, 4, 0}, {0.2f, -2, 0});
  EXPECT_TRUE(control().isRight) << "point 0 comes first, and its Rain event wins";
  EXPECT_EQ(control().curEventPoint, (Vec3{0, -2, 0}));
  EXPECT_EQ(control().lastBgIndex, 1);
  // Longer than the 2.25 seconds after which a losing item is home again.
  runner->runFor(3);
  EXPECT_EQ(main().object().localPosition(), (Vec3{0, -2, 0})) << "a winning item never returns";
  runner->mouseDown(screen({0, -2, 0}));
  runner->step();
  EXPECT_FALSE(control().isDrag);
}

TEST_F(Drag, AControlItemWithoutItsLookIsCarriedAndReturnedPlainlyAndNamedOnce) {
  // A copy, so the edit below leaves the scene's own curData alone until CreateScene takes the
  // changed data.
  game::SceneData data = game::GameScene::instance->curData;
  data.controlItems = {{game::ItemType::Cloud, AttributeType::None, "Bare", {3, 4, 0}, 0}};
  game::GameScene::instance->CreateScene(data);
  runner->step();
  ASSERT_EQ(main().object().name(), "Bare");
  choose(AttributeType::Snow);
  drag({3, 4, 0}, {0.5f, -2, 0});  // press and release: a losing event
  EXPECT_EQ(main().object().localPosition(), (Vec3{0, -2, 0}));
  runner->runFor(1.5f + 0.7f + 0.05f);  // its return: back, then reset
  EXPECT_EQ(main().object().localPosition(), (Vec3{3, 4, 0}));
  EXPECT_FLOAT_EQ(main().object().localScale().x, 1);
  drag({3, 4, 0}, {8, 8, 0});  // a drop on nothing sends it back at once
  runner->runFor(0.8f);
  EXPECT_EQ(main().object().localPosition(), (Vec3{3, 4, 0}));
  const auto& lines = runner->log().captured();
  // The item was carried twice and sent home by two routes, after a losing event and after a drop
  // on nothing, yet the error may appear once only.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const engine::LogEntry& e) {
                            return e.level == engine::LogLevel::Error &&
                                   e.text.find("scene 1: the control item \"Bare\" has no Lv5ItemChange") !=
                                       std::string::npos;
                          }),
            1);
}

TEST_F(Drag, TheHintGlidesThreeTimesAndRestoresTheWeather) {
  control().mainItem = &main();
  std::vector<float> ys;
  game::GameScene::instance->GameTip();
  EXPECT_EQ(main().attribute, AttributeType::Rain) << "the answer's weather while it walks";
  // At 60 frames a second, 200 frames are about 3.3 seconds, enough for the whole walk. Recording
  // y in every frame lets the jumps be counted afterwards.
  for (int frame = 0; frame < 200; ++frame) {
    runner->step();
    ys.push_back(main().object().position().y);
  }
  // Three glides down to the answer point, each followed by a jump back up to the start.
  int arrivals = 0;
  // The answer is at y -2 and the start at y 4. A jump shows as two neighbouring frames, one below
  // -1.99 and the next above 3.99; a glide never covers that in one frame.
  for (std::size_t i = 1; i < ys.size(); ++i)
    if (ys[i - 1] < -1.99f && ys[i] > 3.99f) ++arrivals;
  EXPECT_EQ(arrivals, 3);
  EXPECT_EQ(main().object().position(), (Vec3{3, 4, 0}));
  // No weather was chosen before the hint, so None is what has to come back.
  EXPECT_EQ(main().attribute, AttributeType::None);
}

}  // namespace

namespace {

TEST_F(Drag, ACueNamingNoSceneItemIsSkippedWithALogLine) {
  // The first number of a cue is the scene item's index. The fixture has no item 9, while the
  // second cue names item 0, so there is a usable cue after the bad one.
  control().curAnimaList = {{9, 0, 0}, {0, 0, 0}};
  control().PlayAnimaList();
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Error, "scene 1: animation cue 0 names scene item 9"));
  EXPECT_TRUE(control().isInvoking("ShowResult")) << "the rest of the list plays and the result still comes";
}

}  // namespace
