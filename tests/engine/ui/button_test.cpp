#include "engine/ui/button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/prototype.h"
#include "engine/ui/widget.h"
#include "support/recorder.h"

using ::testing::ElementsAre;

namespace {

// The panel's row: "Go" (200 wide) and "Stop" (100 wide) 10 apart, centred on a 1080 x 1920 screen:
// Go spans x 385-585, Stop 595-695, both y 910-1010.
constexpr engine::Vec2 kOnGo = {480, 960};
constexpr engine::Vec2 kOnStop = {650, 960};

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    test::registerTestTypes(world.registry());
    canvas = &world.instantiate("Templates/Panel");
    target = canvas->find("Target")->getComponent<test::Recorder>();
    target->journal = &journal;
    target->recordFrames = false;
    go = canvas->find("Row/Go")->getComponent<engine::Button>();
    runner.step();  // the layout places the row
    journal.clear();
  }

  void tap(engine::Vec2 down, engine::Vec2 up) {
    runner.mouseDown(down);
    runner.step();
    runner.mouseUp(up);
    runner.step();
  }

  test::Journal journal;
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  engine::SceneObject* canvas = nullptr;
  test::Recorder* target = nullptr;
  engine::Button* go = nullptr;
};

TEST_F(Buttons, ATapRunsTheLayoutsCallsInOrderThenTheListeners) {
  go->addListener([&] { journal.add("listener"); });
  tap(kOnGo, kOnGo);
  EXPECT_THAT(journal.lines, ElementsAre("target.Ping", "target.Pong", "listener"));
  EXPECT_FALSE(go->pressed());
}

TEST_F(Buttons, OnlyAPressAndReleaseOnTheSameUncoveredButtonClicks) {
  int stops = 0;
  canvas->find("Row/Stop")->getComponent<engine::Button>()->addListener([&] { ++stops; });
  tap(kOnGo, kOnStop);   // pressed on one, released on another
  tap({50, 50}, kOnGo);  // pressed elsewhere
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(stops, 0);
  tap(kOnStop, kOnStop);
  EXPECT_EQ(stops, 1);

  canvas->find("Cover")->setActive(true);  // a widget drawn on top takes the pointer
  tap(kOnGo, kOnGo);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(Buttons, TouchesClickTooAndRemovedListenersStaySilent) {
  int heard = 0;
  const auto id = go->addListener([&] { ++heard; });
  runner.touch(4, engine::TouchPhase::Began, kOnGo);
  runner.step();
  runner.touch(4, engine::TouchPhase::Ended, kOnGo);
  runner.step();
  EXPECT_EQ(heard, 1);
  go->removeListener(id);
  go->click();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(journal.lines.size(), 4u);
}

TEST_F(Buttons, ACallNamingNoOperationIsRefusedWhenTheFileIsRead) {
  const auto bad = nlohmann::json::parse(R"({"name": "C", "children": [
      {"name": "B", "components": [{"component": "Button", "onClick": [
          {"target": "C", "component": "Recorder", "operation": "Launch"}]}]}]})");
  try {
    engine::Prototype::read(bad, "Templates/Bad", world.registry(), world.resources());
    FAIL() << "expected an error";
  } catch (const engine::DataError& e) {
    EXPECT_EQ(e.member(), "children[0].components[0].onClick[0]");
    EXPECT_THAT(e.message(), ::testing::HasSubstr("has no Recorder component"));
  }
}

}  // namespace
