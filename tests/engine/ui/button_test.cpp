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
    // The tests compare the whole journal, so the frames stepped during a tap must not add lines
    // of their own.
    target->recordFrames = false;
    go = canvas->find("Row/Go")->getComponent<engine::Button>();
    runner.step();  // the layout places the row
    // Drops whatever the first step wrote, so that each test starts with an empty journal.
    journal.clear();
  }

  // Press and release fall in separate frames, each followed by a step; the two points may differ,
  // to press in one place and let go in another.
  void tap(engine::Vec2 down, engine::Vec2 up) {
    runner.mouseDown(down);
    runner.step();
    runner.mouseUp(up);
    runner.step();
  }

  // The order of these members matters: world is taken from runner, so runner comes first, and
  // journal is destroyed after runner because the world's Recorder holds a pointer to it.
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
  // Ping and Pong come from the template's onClick list; the listener, though added before the
  // tap, runs after them.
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
  // The click on Stop above left no line either, so the journal shows calls of Go alone.
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(Buttons, TouchesClickTooAndRemovedListenersStaySilent) {
  int heard = 0;
  const auto id = go->addListener([&] { ++heard; });
  // Both phases carry the id 4, which makes them one finger going down and up.
  runner.touch(4, engine::TouchPhase::Began, kOnGo);
  runner.step();
  runner.touch(4, engine::TouchPhase::Ended, kOnGo);
  runner.step();
  EXPECT_EQ(heard, 1);
  go->removeListener(id);
  go->click();
  EXPECT_EQ(heard, 1);
  // Two clicks, the touch and the one by code, each ran Ping and Pong: 2 x 2 = 4 lines. Removing
  // the listener leaves the layout's own calls in place.
  EXPECT_EQ(journal.lines.size(), 4u);
}

// On a handheld a button smaller than a fingertip takes touches around it (PointerTargets::kTouchSide
// across); a drawn button keeps its own touches, and whatever is drawn on top still covers the reach.
TEST_F(Buttons, OnAHandheldAFingerReachesASmallButtonFromBesideIt) {
  int stops = 0, gos = 0;
  canvas->find("Row/Stop")->getComponent<engine::Button>()->addListener([&] { ++stops; });
  go->addListener([&] { ++gos; });
  const auto touch = [&](engine::Vec2 at) {
    runner.touch(1, engine::TouchPhase::Began, at);
    runner.step();
    runner.touch(1, engine::TouchPhase::Ended, at);
    runner.step();
  };
  constexpr engine::Vec2 kBelowStop = {650, 1018}, kBetween = {590, 960}, kGoNearStop = {583, 960};
  touch(kBelowStop);
  touch(kBetween);
  EXPECT_EQ(stops, 0);  // a mouse or a desktop without --handheld: the drawn rectangles only

  world.input().setHandheld(true);
  touch(kBelowStop);
  touch(kBetween);
  EXPECT_EQ(stops, 2);
  touch(kGoNearStop);  // inside Stop's reach, but on Go as drawn
  EXPECT_EQ(gos, 1);
  touch({650, 1030});  // beyond the reach
  EXPECT_EQ(stops, 2);

  canvas->find("Cover")->setActive(true);
  touch(kBelowStop);
  EXPECT_EQ(stops, 2);
}

// A call of a button in a layout, on the Recorder of the template's root.
engine::SceneObject& buttonWithCall(engine::World& world, const std::string& call) {
  // The call is pasted in as JSON text, so it must be a complete object. It can name "C" as its
  // target because that is the root, which carries the Recorder; the button sits on the child "B".
  const auto j = nlohmann::json::parse(R"({"name": "C", "components": [{"component": "Recorder"}],
      "children": [{"name": "B", "components": [{"component": "Button", "onClick": [)" +
                                       call + "]}]}]}");
  // A call that cannot be made ends in engine::DataError from this statement, so the caller gets
  // no object back. On success the caller still has to set the Recorder's journal.
  return world.instantiate(
      *engine::Prototype::read(j, "Templates/Calls", world.registry(), world.resources()));
}

TEST_F(Buttons, AnOperationTakingANumberGetsTheCallsArgument) {
  engine::SceneObject& root = buttonWithCall(
      world, R"({"target": "C", "component": "Recorder", "operation": "Volume", "argument": 0.5})");
  root.getComponent<test::Recorder>()->journal = &journal;
  root.find("B")->getComponent<engine::Button>()->click();
  // This Recorder is given no label in the JSON and its lines start with "r.", where those of the
  // panel start with "target.". The 0.5 is written with two decimals.
  EXPECT_THAT(journal.lines, ElementsAre("r.Volume 0.50"));
}

TEST_F(Buttons, AnOperationTakingAYesOrNoGetsTheCallsArgument) {
  // Each round adds another "C" to the same world, but find starts from that round's root and so
  // reaches its own button. Both rounds write to one journal, hence two lines at the end.
  for (const bool on : {true, false}) {
    engine::SceneObject& root =
        buttonWithCall(world, R"({"target": "C", "component": "Recorder", "operation": )"
                              R"("Show", "argument": )" +
                                  std::string(on ? "true" : "false") + "}");
    root.getComponent<test::Recorder>()->journal = &journal;
    root.find("B")->getComponent<engine::Button>()->click();
  }
  EXPECT_THAT(journal.lines, ElementsAre("r.Show yes", "r.Show no"));
}

TEST_F(Buttons, ACallThatCannotBeMadeIsRefusedWhenTheFileIsRead) {
  struct Case {
    std::string call, message;
  };
  // Besides unknown names and missing arguments, the cases show that no kind of argument is
  // converted to another: 1 and "true" do not pass for a yes, nor true for a number.
  for (const Case& c : {
           Case{R"({"target": "C", "component": "Recorder", "operation": "Launch"})",
                "Recorder has no operation \"Launch\""},
           Case{R"({"target": "C", "component": "Widget", "operation": "Ping"})", "has no Widget component"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Volume"})",
                "Recorder.Volume takes a number"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Volume", "argument": "loud"})",
                "Recorder.Volume takes a number"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Ping", "argument": 1})",
                "Recorder.Ping takes no argument"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Show"})",
                "Recorder.Show takes a yes or no: the call needs \"argument\" as true or false"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Show", "argument": 1})",
                "Recorder.Show takes a yes or no"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Show", "argument": "true"})",
                "Recorder.Show takes a yes or no"},
           Case{R"({"target": "C", "component": "Recorder", "operation": "Volume", "argument": true})",
                "Recorder.Volume takes a number"},
       }) {
    try {
      buttonWithCall(world, c.call);
      // This failure does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "expected an error for " << c.call;
    } catch (const engine::DataError& e) {
      // The path leads to the call itself: children[0] is "B", components[0] its Button and
      // onClick[0] the only call. It is the same for every case, whatever part of the call is
      // wrong.
      EXPECT_EQ(e.member(), "children[0].components[0].onClick[0]") << c.call;
      EXPECT_THAT(e.message(), ::testing::HasSubstr(c.message)) << c.call;
    }
  }
}

}  // namespace

// The looks the drawer shows, from the mouse alone: over the button it lights up, held down it is pressed
// (also when dragged off it, until the release), and a press that began elsewhere lights nothing up.
TEST_F(Buttons, TheMouseGivesHoverAndPressedLooks) {
  using Look = engine::Button::Look;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, engine::Vec2>> steps;  // "move", "down" or "up", and where
    Look look;
  };
  const std::vector<Case> cases{
      {"resting over it", {{"move", kOnGo}}, Look::Hovered},
      {"resting beside it", {{"move", kOnStop}}, Look::Normal},
      {"held down on it", {{"down", kOnGo}}, Look::Pressed},
      {"held and dragged off", {{"down", kOnGo}, {"move", kOnStop}}, Look::Pressed},
      {"released on it", {{"down", kOnGo}, {"up", kOnGo}}, Look::Hovered},
      {"a press from elsewhere passing over", {{"down", {50, 50}}, {"move", kOnGo}}, Look::Normal},
  };
  for (const Case& c : cases) {
    // A case may end with the mouse still held, as "held down on it" does. Letting go at a point
    // off both buttons and stepping keeps that press out of the next case.
    runner.mouseUp({50, 50});
    runner.step(2);
    for (const auto& [kind, at] : c.steps) {
      // Made a string so that == compares the text; on the bare pointers it would compare
      // addresses.
      const std::string k = kind;
      if (k == "move") runner.mouseMove(at);
      if (k == "down") runner.mouseDown(at);
      if (k == "up") runner.mouseUp(at);
      runner.step();
    }
    EXPECT_EQ(go->look(), c.look) << c.what;
  }
}

TEST_F(Buttons, AFingerNeverHovers) {
  runner.touch(1, engine::TouchPhase::Began, kOnGo);
  runner.step();
  EXPECT_EQ(go->look(), engine::Button::Look::Pressed);
  runner.touch(1, engine::TouchPhase::Ended, kOnGo);
  runner.step();
  // The mouse released at the same point leaves the button Hovered; a finger that is lifted points
  // at nothing any more.
  EXPECT_EQ(go->look(), engine::Button::Look::Normal);
}

// The game's press sound hangs on this: every press of the pointer on a button, and nothing else (a click
// made by code, a press beside the buttons).
TEST_F(Buttons, ThePressListenerHearsEveryPointerPressOnAButton) {
  std::vector<std::string> pressed;
  engine::Button::setPressListener(world, [&](engine::Button& b) { pressed.push_back(b.object().name()); });
  tap(kOnGo, kOnStop);
  tap(kOnStop, kOnStop);
  tap({50, 50}, kOnGo);
  go->click();
  runner.touch(2, engine::TouchPhase::Began, kOnGo);
  runner.step();
  // The first Go counts although its release fell on Stop, since the press alone matters. The last
  // one is the touch; the tap that began at (50, 50) and the click by code add nothing.
  EXPECT_THAT(pressed, ElementsAre("Go", "Stop", "Go"));
  // The listener refers to the local vector, which goes before the fixture's world does; nullptr
  // takes it off, and the next tap leaves the count at 3.
  engine::Button::setPressListener(world, nullptr);
  tap(kOnGo, kOnGo);
  EXPECT_EQ(pressed.size(), 3u);
}
