/*
 * Checks how queued mouse, key, touch, wheel and focus events become the input state of a frame.
 * Events go into one queue and change nothing until beginFrame applies them; the state then holds
 * still until the next call. Down, up and similar changes last a single frame. When a second
 * change to the same button, finger or focus would hide the first, it waits for a later frame, and
 * events behind it in the queue wait too.
 */
#include "engine/input/input.h"

#include <ostream>

#include <gtest/gtest.h>

namespace engine {
namespace {

::testing::AssertionResult touchIs(const Input& input, int index, int fingerId, TouchPhase phase,
                                   Vec2 position, Vec2 delta = {}) {
  // Checks the index first, so that a missing touch gives a readable failure instead of an access
  // out of range. Positions and movements are compared exactly, which works because the tests use
  // whole numbers.
  if (index >= input.touchCount())
    return ::testing::AssertionFailure() << "no touch " << index << " (" << input.touchCount() << " touches)";
  const Touch& t = input.touch(index);
  if (t.fingerId == fingerId && t.phase == phase && t.position == position && t.deltaPosition == delta)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "touch " << index << ": finger " << t.fingerId << " phase " << static_cast<int>(t.phase)
         << " at (" << t.position.x << ", " << t.position.y << ") moved (" << t.deltaPosition.x << ", "
         << t.deltaPosition.y << ")";
}

// Down, held and up flags of one mouse button or key in the current frame.
struct Edges {
  bool down, held, up;
  friend bool operator==(const Edges&, const Edges&) = default;
};
// GoogleTest finds this function by argument lookup and uses it to print the flags when a
// comparison fails.
void PrintTo(const Edges& e, std::ostream* os) {
  *os << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}
Edges mouse(const Input& input, int button) {
  return {input.mouseButtonDown(button), input.mouseButton(button), input.mouseButtonUp(button)};
}
Edges keyOf(const Input& input, Key k) {
  return {input.keyDown(k), input.key(k), input.keyUp(k)};
}

// In the frame of a press both down and held are set; in the frame of a release only up is set,
// and held is already false.
constexpr Edges kIdle{false, false, false}, kPressed{true, true, false}, kHeld{false, true, false},
    kReleased{false, false, true};

TEST(Input, QueuedEventsApplyAtBeginFrameOnly) {
  Input input;
  input.queueMouseMove({10, 20});
  input.queueMouseButton(0, true);
  input.queueKey(Key::Space, true);
  input.queueTouch(1, TouchPhase::Began, {5, 5});
  // The mouse counts as present only after its events have been applied, not when they are queued.
  EXPECT_FALSE(input.mousePresent());
  EXPECT_EQ(mouse(input, 0), kIdle);
  EXPECT_EQ(keyOf(input, Key::Space), kIdle);
  EXPECT_EQ(input.touchCount(), 0);

  input.beginFrame();
  EXPECT_TRUE(input.mousePresent());
  EXPECT_EQ(input.mousePosition(), (Vec2{10, 20}));
  EXPECT_EQ(mouse(input, 0), kPressed);
  EXPECT_EQ(keyOf(input, Key::Space), kPressed);
  EXPECT_TRUE(touchIs(input, 0, 1, TouchPhase::Began, {5, 5}));

  // Events queued while the frame runs leave its state alone.
  input.queueMouseMove({30, 40});
  input.queueMouseButton(0, false);
  EXPECT_EQ(input.mousePosition(), (Vec2{10, 20}));
  EXPECT_EQ(mouse(input, 0), kPressed);
  // The release queued during the previous frame shows up only now, together with the new
  // position.
  input.beginFrame();
  EXPECT_EQ(input.mousePosition(), (Vec2{30, 40}));
  EXPECT_EQ(mouse(input, 0), kReleased);
}

TEST(Input, MouseButtonEdgesLastOneFrame) {
  Input input;
  input.queueMouseButton(1, true);
  input.beginFrame();
  EXPECT_EQ(mouse(input, 1), kPressed);
  EXPECT_EQ(mouse(input, 0), kIdle);
  input.beginFrame();
  EXPECT_EQ(mouse(input, 1), kHeld);
  // Systems may send repeated presses while a button is down, and these must not produce a second
  // down edge.
  input.queueMouseButton(1, true);  // a repeated press changes nothing
  input.beginFrame();
  EXPECT_EQ(mouse(input, 1), kHeld);
  input.queueMouseButton(1, false);
  input.beginFrame();
  EXPECT_EQ(mouse(input, 1), kReleased);
  input.beginFrame();
  EXPECT_EQ(mouse(input, 1), kIdle);

  // Buttons outside 0..2 are ignored, not an error.
  input.queueMouseButton(3, true);
  input.queueMouseButton(-1, true);
  input.beginFrame();
  EXPECT_EQ(mouse(input, 3), kIdle);
  EXPECT_EQ(mouse(input, -1), kIdle);
}

TEST(Input, PressAndReleaseInOneFrameAreSpreadOverTwo) {
  Input input;
  input.queueMouseButton(0, true);
  input.queueMouseButton(0, false);
  input.queueKey(Key::A, true);
  input.queueKey(Key::A, false);
  input.queueKey(Key::A, true);

  // Frame 1 takes the mouse press and stops at its release. Frame 2 takes that release and the
  // first key press, then stops at the key's release. Frame 3 takes the key's release and frame 4
  // the second press, so five events need four frames.
  input.beginFrame();
  EXPECT_EQ(mouse(input, 0), kPressed);
  EXPECT_EQ(keyOf(input, Key::A), kIdle);  // queued behind the release, which waits: order is kept
  input.beginFrame();
  EXPECT_EQ(mouse(input, 0), kReleased);
  EXPECT_EQ(keyOf(input, Key::A), kPressed);
  input.beginFrame();
  EXPECT_EQ(mouse(input, 0), kIdle);
  EXPECT_EQ(keyOf(input, Key::A), kReleased);
  input.beginFrame();
  EXPECT_EQ(keyOf(input, Key::A), kPressed);
  input.beginFrame();
  EXPECT_EQ(keyOf(input, Key::A), kHeld);
}

TEST(Input, KeysGoDownStayHeldAndComeUp) {
  Input input;
  input.queueKey(Key::Left, true);
  input.queueKey(Key::F12, true);
  // The unknown key is accepted by the queue but leaves no state behind.
  input.queueKey(Key::Unknown, true);
  input.beginFrame();
  EXPECT_EQ(keyOf(input, Key::Left), kPressed);
  EXPECT_EQ(keyOf(input, Key::F12), kPressed);
  EXPECT_EQ(keyOf(input, Key::Right), kIdle);
  EXPECT_EQ(keyOf(input, Key::Unknown), kIdle);

  // Releasing one key must not disturb another; Left stays held through both of the following
  // frames.
  input.queueKey(Key::F12, false);
  input.beginFrame();
  EXPECT_EQ(keyOf(input, Key::Left), kHeld);
  EXPECT_EQ(keyOf(input, Key::F12), kReleased);
  input.beginFrame();
  EXPECT_EQ(keyOf(input, Key::Left), kHeld);
  EXPECT_EQ(keyOf(input, Key::F12), kIdle);
}

TEST(Input, TouchLifecycle) {
  Input input;
  input.queueTouch(4, TouchPhase::Began, {100, 50});
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(touchIs(input, 0, 4, TouchPhase::Began, {100, 50}));

  input.beginFrame();  // no event: the finger holds still
  EXPECT_TRUE(touchIs(input, 0, 4, TouchPhase::Stationary, {100, 50}));

  // Several moves in one frame add up.
  input.queueTouch(4, TouchPhase::Moved, {110, 50});
  input.queueTouch(4, TouchPhase::Moved, {130, 40});
  // Movement is measured from the position in the previous frame, not from the last event: from
  // (100, 50) to (130, 40) is (30, -10).
  input.beginFrame();
  EXPECT_TRUE(touchIs(input, 0, 4, TouchPhase::Moved, {130, 40}, {30, -10}));

  input.beginFrame();
  EXPECT_TRUE(touchIs(input, 0, 4, TouchPhase::Stationary, {130, 40}));

  input.queueTouch(4, TouchPhase::Stationary, {130, 40});
  input.queueTouch(4, TouchPhase::Moved, {131, 40});
  // A stationary event followed by a move in the same frame counts as a move, so the later phase
  // wins.
  input.beginFrame();
  EXPECT_TRUE(touchIs(input, 0, 4, TouchPhase::Moved, {131, 40}, {1, 0}));

  input.queueTouch(4, TouchPhase::Ended, {135, 40});
  input.beginFrame();
  // The final event may bring a new position, and its movement of (4, 0) is still reported. The
  // ended touch stays visible for this one frame and is removed at the next.
  EXPECT_TRUE(touchIs(input, 0, 4, TouchPhase::Ended, {135, 40}, {4, 0}));

  input.beginFrame();
  EXPECT_EQ(input.touchCount(), 0);

  // A finger never seen starting is ignored.
  input.queueTouch(9, TouchPhase::Moved, {1, 1});
  input.queueTouch(9, TouchPhase::Ended, {1, 1});
  input.beginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

// A second event for a finger that began in the same frame is held back one frame. If it were
// merged, the game would miss the start of a tap, or see the touch begin at the wrong place.
TEST(Input, ShortTouchesAreSpreadOverFrames) {
  struct Case {
    const char* what;
    TouchPhase second;
  };
  for (const Case& c : {Case{"tap", TouchPhase::Ended}, Case{"canceled", TouchPhase::Canceled},
                        Case{"drag", TouchPhase::Moved}}) {
    SCOPED_TRACE(c.what);
    Input input;
    input.queueTouch(1, TouchPhase::Began, {10, 10});
    input.queueTouch(1, c.second, {14, 13});
    input.beginFrame();
    EXPECT_TRUE(touchIs(input, 0, 1, TouchPhase::Began, {10, 10}));
    input.beginFrame();
    // The movement is counted from the starting position: (14, 13) - (10, 10) = (4, 3).
    EXPECT_TRUE(touchIs(input, 0, 1, c.second, {14, 13}, {4, 3}));
    input.beginFrame();
    // A dragging finger is still down and remains in the list, whereas an ended or canceled one is
    // gone.
    EXPECT_EQ(input.touchCount(), c.second == TouchPhase::Moved ? 1 : 0);
  }
}

TEST(Input, FingerThatEndsAndStartsAgainInOneFrameIsSeenEnding) {
  Input input;
  input.queueTouch(1, TouchPhase::Began, {10, 10});
  input.beginFrame();
  input.queueTouch(1, TouchPhase::Ended, {10, 10});
  input.queueTouch(1, TouchPhase::Began, {50, 60});
  // The new touch reuses the finger id, so it has to wait until the old one has been shown ending.
  // Otherwise the game would see one finger jump from (10, 10) to (50, 60) without being lifted.
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(touchIs(input, 0, 1, TouchPhase::Ended, {10, 10}));
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_TRUE(touchIs(input, 0, 1, TouchPhase::Began, {50, 60}));
}

TEST(Input, TwoFingersAreTrackedApart) {
  Input input;
  input.queueTouch(1, TouchPhase::Began, {10, 10});
  input.queueTouch(2, TouchPhase::Began, {200, 10});
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_TRUE(touchIs(input, 0, 1, TouchPhase::Began, {10, 10}));
  EXPECT_TRUE(touchIs(input, 1, 2, TouchPhase::Began, {200, 10}));

  // Events of different fingers can share a frame. Touches keep the order in which they started,
  // so finger 1 stays at index 0 even though finger 2's event was queued first.
  input.queueTouch(2, TouchPhase::Moved, {190, 20});
  input.queueTouch(1, TouchPhase::Ended, {10, 10});
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_TRUE(touchIs(input, 0, 1, TouchPhase::Ended, {10, 10}));
  EXPECT_TRUE(touchIs(input, 1, 2, TouchPhase::Moved, {190, 20}, {-10, 10}));

  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 1);
  // Once finger 1 has gone, finger 2 moves from index 1 to index 0. An index is therefore good for
  // one frame only, and a finger must be followed by its id.
  EXPECT_TRUE(touchIs(input, 0, 2, TouchPhase::Stationary, {190, 20}));
}

TEST(Input, WheelTurnsOfAFrameAddUpAndLastThatFrame) {
  Input input;
  input.queueMouseMove({40, 50});
  input.queueWheel(1);
  input.queueWheel(0.5f);
  EXPECT_EQ(input.wheel(), 0);  // nothing before the frame begins
  input.beginFrame();
  // The turns add up to 1 + 0.5, and nothing is held back for a later frame as with buttons. These
  // values are exact in binary, so plain equality is enough.
  EXPECT_EQ(input.wheel(), 1.5f);
  EXPECT_EQ(input.mousePosition(), (Vec2{40, 50}));
  // With no new wheel event the value falls back to 0 and does not carry over.
  input.beginFrame();
  EXPECT_EQ(input.wheel(), 0);
  input.queueWheel(-2);
  input.beginFrame();
  EXPECT_EQ(input.wheel(), -2);
}

TEST(Input, ControlIsHeldWithEitherKey) {
  Input input;
  for (Key control : {Key::LeftControl, Key::RightControl}) {
    input.queueKey(control, true);
    input.beginFrame();
    EXPECT_TRUE(input.controlHeld());
    // Each key is released before the next is tried, so the second round shows that the right key
    // is enough by itself.
    input.queueKey(control, false);
    input.beginFrame();
    EXPECT_FALSE(input.controlHeld());
  }
}

// The window's focus: lost and gained each show for one frame; a loss and a gain queued together (a quick
// switch away and back) are spread over two frames, so the game sees the loss.
TEST(Input, FocusChangesLastOneFrameAndAQuickSwitchIsNotLost) {
  Input input;
  // A new input counts as focused, so the first loss is a real change without any gain before it.
  EXPECT_TRUE(input.focused());
  input.queueFocus(false);
  input.queueFocus(true);
  // Only the loss is applied here; the gain queued behind it comes with the next call.
  input.beginFrame();
  EXPECT_TRUE(input.focusLost());
  EXPECT_FALSE(input.focused());
  input.beginFrame();
  EXPECT_FALSE(input.focusLost());
  EXPECT_TRUE(input.focusGained());
  EXPECT_TRUE(input.focused());
  input.beginFrame();
  EXPECT_FALSE(input.focusGained());
  input.queueFocus(true);  // already focused: no change
  input.beginFrame();
  EXPECT_FALSE(input.focusGained());
}

}  // namespace
}  // namespace engine
