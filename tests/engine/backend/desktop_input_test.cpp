/*
 * Checks the desktop input helpers without opening a window. The viewport functions fit a portrait
 * screen into a window and convert points between window pixels, counted from the top left, and
 * screen pixels, counted from the bottom left. The touch tests pass SDL finger events to
 * TouchFingers, which forwards them to Input; they become visible once beginFrame() is called.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/touch_fingers.h"
#include "engine/backend/sdl/viewport.h"
#include "engine/input/input.h"

namespace {

using engine::Vec2;

constexpr Vec2 kScreen = {1080, 1920};

void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// The screen is 9:16. A window 900 high allows a width of 900 * 9 / 16 = 506.25, with bars at the
// sides; one 540 wide allows a height of 960, which leaves 240 to split above and below. A window
// of zero width must give an empty rectangle.
TEST(DesktopViewport, FitsThePortraitScreenCentredWithBars) {
  const engine::OutputRect wide = engine::letterbox({1600, 900});
  EXPECT_FLOAT_EQ(wide.height, 900);
  EXPECT_FLOAT_EQ(wide.width, 506.25f);
  EXPECT_FLOAT_EQ(wide.x, (1600 - 506.25f) / 2);
  EXPECT_FLOAT_EQ(wide.y, 0);
  const engine::OutputRect tall = engine::letterbox({540, 1200});
  EXPECT_FLOAT_EQ(tall.width, 540);
  EXPECT_FLOAT_EQ(tall.height, 960);
  EXPECT_FLOAT_EQ(tall.y, 120);
  EXPECT_FLOAT_EQ(engine::letterbox({0, 100}).width, 0);
}

TEST(DesktopInput, WindowPixelsBecomeScreenPixelsFromTheBottomLeft) {
  // 720 x 960: the screen fills x 90-630 at half size.
  const Vec2 window = {720, 960};
  expectNear(engine::windowToScreen({90, 960}, window, kScreen), {0, 0});
  expectNear(engine::windowToScreen({90, 0}, window, kScreen), {0, 1920});
  expectNear(engine::windowToScreen({630, 0}, window, kScreen), {1080, 1920});
  expectNear(engine::windowToScreen({360, 480}, window, kScreen), {540, 960});
  // Ten window pixels in from the left edge and ten up from the bottom, doubled because the screen
  // is shown at half size.
  expectNear(engine::windowToScreen({100, 950}, window, kScreen), {20, 20});
  // On a bar: outside the screen.
  EXPECT_LT(engine::windowToScreen({10, 480}, window, kScreen).x, 0);
  // Points on a bar are not clamped to the edge: (700 - 90) * 2 = 1220, so a caller can tell they
  // are outside.
  EXPECT_GT(engine::windowToScreen({700, 480}, window, kScreen).x, 1080);
}

TEST(DesktopInput, ConvertsBackToTheSameWindowPixel) {
  const Vec2 window = {1600, 900};
  // Here the screen covers x from about 547 to 1053, so the first point lies on a bar and has to
  // survive the round trip too.
  for (Vec2 p : {Vec2{0, 0}, Vec2{800, 450}, Vec2{600, 10}, Vec2{1000, 899}})
    expectNear(engine::screenToWindow(engine::windowToScreen(p, window, kScreen), window, kScreen), p);
  // The screen's size decides the units: a half-size game screen halves the answer.
  expectNear(engine::windowToScreen({800, 0}, window, {540, 960}), {270, 960});
}

TEST(DesktopInput, FingersGetSmallIdsAndTheWindowLosingThemCancelsThem) {
  engine::Input input;
  engine::TouchFingers fingers(input);
  // One id is too big for 32 bits and one is negative, so they can't be used as small indices or
  // cut down to an int unnoticed.
  constexpr std::int64_t kFirst = 9000000001, kSecond = 42, kThird = -7;  // SDL's own finger ids
  fingers.down(kFirst, {10, 10});
  fingers.down(kSecond, {20, 20});
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0).fingerId, 0);
  EXPECT_EQ(input.touch(1).fingerId, 1);
  // This lift and the move after it arrive before the same beginFrame(), so both show in one
  // frame. The lifted finger is still listed then, as Ended.
  fingers.up(kSecond, {25, 25});
  fingers.move(kFirst, {30, 40});
  input.beginFrame();
  EXPECT_EQ(input.touch(1).phase, engine::TouchPhase::Ended);
  fingers.down(kThird, {50, 50});
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(1).fingerId, 1) << "the lifted finger's id is free again";

  // No up events follow when the window loses its fingers, so they have to be ended here or they
  // would stay pressed.
  fingers.cancelAll();
  input.beginFrame();
  ASSERT_EQ(input.touchCount(), 2);
  for (const engine::Touch& t : input.touches())
    EXPECT_EQ(t.phase, engine::TouchPhase::Canceled) << t.fingerId;
  expectNear(input.touch(0).position, {30, 40});  // where each finger was last seen
  expectNear(input.touch(1).position, {50, 50});
  // The fingers are let go at once, while their Canceled touches are still listed for this one
  // frame and gone in the next.
  EXPECT_EQ(fingers.held(), 0u);
  input.beginFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(DesktopInput, LosingTheFocusHidingMinimisingOrGoingToTheBackgroundCancelsTouches) {
  // SDL 2's numbers: window events are 0x200 with the window event's own code; the app events 0x103, 0x104.
  constexpr std::uint32_t kWindowEvent = 0x200, kFingerUp = 0x701;
  // These codes mean something only together with kWindowEvent. For the other event types the
  // second argument is passed as 0.
  constexpr std::uint8_t kHidden = 2, kMinimised = 7, kEnter = 10, kFocusGained = 12, kFocusLost = 13;
  EXPECT_TRUE(engine::cancelsTouches(kWindowEvent, kFocusLost));
  EXPECT_TRUE(engine::cancelsTouches(kWindowEvent, kHidden));
  EXPECT_TRUE(engine::cancelsTouches(kWindowEvent, kMinimised));
  EXPECT_TRUE(engine::cancelsTouches(0x103, 0));
  EXPECT_TRUE(engine::cancelsTouches(0x104, 0));
  EXPECT_FALSE(engine::cancelsTouches(kWindowEvent, kFocusGained));
  EXPECT_FALSE(engine::cancelsTouches(kWindowEvent, kEnter));
  // An ordinary lift ends its own finger and must not cancel the others.
  EXPECT_FALSE(engine::cancelsTouches(kFingerUp, 0));
}

}  // namespace
