/*
 * Feeds mouse and touch events to the input reader and checks which callbacks each poll makes, and
 * in what order. The reader compares the pointer with its position at the previous poll, so a
 * result depends on the polls before it as well as on the current event. poll() clears the record,
 * steps one frame so that the queued events arrive, and then runs the reader. The mask passed to
 * it decides whether a press over a widget may start a gesture.
 */
#include "game/flow/user_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/ui/widget.h"

using engine::TouchPhase;
using engine::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A 200 x 200 button in the middle of a 1080 x 1920 screen: x 440-640, y 860-1060.
constexpr Vec2 kOnButton = {540, 960};
constexpr Vec2 kOffButton = {100, 100};

class Gestures : public ::testing::Test {
 protected:
  Gestures() {
    engine::WorldOptions o;
    o.logToStderr = false;
    runner = std::make_unique<engine::HeadlessRunner>(o);
    auto& canvas = world().createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    // The widget gets no position of its own and so sits in the middle of the canvas, where
    // kOnButton points.
    world().createObject("Button", &canvas).addComponent<engine::Widget>().size = {200, 200};
    input = std::make_unique<game::UserInput>(world(), note("start"), note("move"), note("stationary"),
                                              note("end"));
  }

  engine::World& world() { return runner->world(); }
  // Records only the name and drops the position. The name is kept as a bare pointer, so it has to
  // outlive the callback, as a string literal does.
  game::UserInput::Callback note(const char* what) {
    return [this, what](Vec2) { calls.push_back(what); };
  }
  // Steps a frame and polls the reader as the game manager does.
  std::vector<std::string> poll(bool mask) {
    calls.clear();
    runner->step();
    input->UserControl(mask);
    return calls;
  }

  std::unique_ptr<engine::HeadlessRunner> runner;
  std::unique_ptr<game::UserInput> input;
  std::vector<std::string> calls;
};

TEST_F(Gestures, AMousePressStartsThenHoldsStillUntilItMovesAPixel) {
  // Puts the previous position at the place of the press; otherwise the first held frame would
  // count as a move.
  runner->mouseMove({300, 300});
  EXPECT_THAT(poll(false), IsEmpty());
  runner->mouseDown({300, 300});
  EXPECT_THAT(poll(false), ElementsAre("start", "stationary"));
  EXPECT_THAT(poll(false), ElementsAre("stationary"));
  runner->mouseMove({300.5f, 300});
  EXPECT_THAT(poll(false), ElementsAre("stationary")) << "half a pixel is still";
  // A full pixel from the last position polled, 300.5, is enough for a move.
  runner->mouseMove({301.5f, 300});
  EXPECT_THAT(poll(false), ElementsAre("move"));
  runner->mouseUp({301.5f, 300});
  EXPECT_THAT(poll(false), ElementsAre("end"));
  EXPECT_FALSE(input->moving);
}

TEST_F(Gestures, TheFirstHeldFrameComparesWithThePreviousPoll) {
  runner->mouseMove({300, 300});
  poll(false);
  // A press calls start and then handles the same frame as held, so a pixel since the last poll
  // already adds a move.
  runner->mouseDown({301, 300});  // a pixel away from where the last poll saw the mouse
  EXPECT_THAT(poll(false), ElementsAre("start", "move"));
}

TEST_F(Gestures, AMaskedPressOverAWidgetStartsOnlyWhenItLeavesTheWidgets) {
  runner->mouseDown(kOnButton);
  EXPECT_THAT(poll(true), IsEmpty());
  EXPECT_THAT(poll(true), IsEmpty());
  runner->mouseMove(kOffButton);
  // The held press turns into a start once it is off the widget, and the jump from the button
  // makes the same frame a move as well.
  EXPECT_THAT(poll(true), ElementsAre("start", "move"));
  // Unmasked, the same press counts like any other.
  runner->mouseUp(kOffButton);
  poll(false);
  runner->mouseDown(kOnButton);
  // The release was polled at kOffButton, so the press on the button lies far from the previous
  // position and brings a move too.
  EXPECT_THAT(poll(false), ElementsAre("start", "move"));
}

TEST_F(Gestures, AReleaseOverAWidgetNeverEndsTheGesture) {
  runner->mouseDown(kOffButton);
  poll(false);
  runner->mouseUp(kOnButton);
  EXPECT_THAT(poll(false), ElementsAre()) << "no end, even unmasked";
  // The flag stays set because the end was never reported, and it is what keeps the next press
  // from giving a start.
  EXPECT_TRUE(input->moving);
  runner->mouseDown(kOffButton);
  EXPECT_THAT(poll(false), ElementsAre("move")) << "the open gesture goes on without a new start";
}

TEST_F(Gestures, TouchesFollowTheFirstFingersPhases) {
  // A mouse gesture left open by a release over a widget, with the mouse last seen at kOffButton.
  runner->mouseDown(kOffButton);
  poll(false);
  runner->mouseUp(kOnButton);
  poll(false);
  runner->mouseMove(kOffButton);
  poll(false);
  ASSERT_TRUE(input->moving);
  runner->touch(1, TouchPhase::Began, kOnButton);
  EXPECT_THAT(poll(true), IsEmpty()) << "masked: a touch that begins on a button gives no start";
  runner->touch(1, TouchPhase::Moved, kOffButton);
  // The mask holds back only the start: later phases of the same finger are reported although no
  // start came before them.
  EXPECT_THAT(poll(true), ElementsAre("move"));
  // A finger without a new event counts as stationary in the next frame.
  EXPECT_THAT(poll(true), ElementsAre("stationary"));
  runner->touch(2, TouchPhase::Began, {700, 700});  // a second finger is not read
  EXPECT_THAT(poll(true), ElementsAre("stationary"));
  runner->touch(1, TouchPhase::Ended, kOffButton);
  EXPECT_THAT(poll(true), ElementsAre("end"));
  EXPECT_TRUE(input->moving) << "touches leave the mouse state alone";
  // The position is the one from the last mouse poll; the touch that began on the button did not
  // overwrite it.
  EXPECT_EQ(input->prevPos, (engine::Vec3{kOffButton.x, kOffButton.y, 0}));
}

TEST_F(Gestures, ACancelledTouchGivesNoCallback) {
  // The finger id is 5, so the reader takes the first finger present and does not look for a
  // certain id.
  runner->touch(5, TouchPhase::Began, kOffButton);
  EXPECT_THAT(poll(false), ElementsAre("start"));
  runner->touch(5, TouchPhase::Canceled, kOffButton);
  EXPECT_THAT(poll(false), IsEmpty());
}

TEST_F(Gestures, WithoutAStationaryCallbackHeldFramesAreSilent) {
  // This constructor takes three callbacks and leaves the stationary one out; a held frame without
  // movement then has nothing to call.
  input = std::make_unique<game::UserInput>(world(), note("start"), note("move"), note("end"));
  runner->mouseDown({300, 300});
  // No poll has run yet, so the previous position is still (0, 0) and the press at (300, 300)
  // counts as a move.
  EXPECT_THAT(poll(false), ElementsAre("start", "move")) << "from (0, 0) at the first poll";
  EXPECT_THAT(poll(false), IsEmpty());
}

}  // namespace
