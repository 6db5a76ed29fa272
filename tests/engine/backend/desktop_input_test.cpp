#include <gtest/gtest.h>

#include "engine/backend/sdl/viewport.h"

namespace {

using engine::Vec2;

constexpr Vec2 kScreen = {1080, 1920};

void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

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
  expectNear(engine::windowToScreen({100, 950}, window, kScreen), {20, 20});
  // On a bar: outside the screen.
  EXPECT_LT(engine::windowToScreen({10, 480}, window, kScreen).x, 0);
  EXPECT_GT(engine::windowToScreen({700, 480}, window, kScreen).x, 1080);
}

TEST(DesktopInput, ConvertsBackToTheSameWindowPixel) {
  const Vec2 window = {1600, 900};
  for (Vec2 p : {Vec2{0, 0}, Vec2{800, 450}, Vec2{600, 10}, Vec2{1000, 899}})
    expectNear(engine::screenToWindow(engine::windowToScreen(p, window, kScreen), window, kScreen), p);
  // The screen's size decides the units: a half-size game screen halves the answer.
  expectNear(engine::windowToScreen({800, 0}, window, {540, 960}), {270, 960});
}

}  // namespace
