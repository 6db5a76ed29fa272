/*
 * Checks how a window's place and full-screen flag are written as text, read back and fitted to
 * the displays present. Reading refuses a malformed text with a reason. Placing then takes the
 * kept rectangle and the list of displays and returns where the window should open, so a text that
 * parses can still be moved or resized.
 */
#include "engine/backend/sdl/window_state.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The second state has a negative position, as a window on a display to the left of or above the
// main one has, so signs must survive the trip.
TEST(WindowState, ReadsWhatItWrites) {
  for (const WindowState& s :
       {WindowState{{120, 80, 540, 960}, false}, WindowState{{-1800, -20, 300, 500}, true}}) {
    const auto back = readWindowState(writeWindowState(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
  }
}

TEST(WindowState, RefusesABadTextAndSaysWhy) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"", "not a JSON object"},
      {"120 80 540 960", "not a JSON object"},
      {"[120, 80, 540, 960, false]", "not a JSON object"},
      {R"({"x": 120, "y": 80, "width": 540, "height": 960)", "not a JSON object"},
      {R"({"y": 80, "width": 540, "height": 960, "fullscreen": false})", "x is not a whole number"},
      {R"({"x": "120", "y": 80, "width": 540, "height": 960, "fullscreen": false})",
       "x is not a whole number"},
      {R"({"x": 120.5, "y": 80, "width": 540, "height": 960, "fullscreen": false})",
       "x is not a whole number"},
      {R"({"x": 120, "y": 1e300, "width": 540, "height": 960, "fullscreen": false})",
       "y is not a whole number"},
      {R"({"x": 120, "y": 80, "width": 0, "height": 960, "fullscreen": false})",
       "width is not a whole number from 1"},
      {R"({"x": 120, "y": 80, "width": 540, "height": -960, "fullscreen": false})",
       "height is not a whole number"},
      {R"({"x": 120, "y": 80, "width": 540, "height": 99999999999, "fullscreen": false})",
       "height is not a whole number"},
      {R"({"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": 1})",
       "fullscreen is not true or false"},
      {R"({"x": 120, "y": 80, "width": 540, "height": 960})", "fullscreen is not true or false"},
  };
  // Each problem is looked for as a part of the message, so the reader may add more words around
  // it. The first bad field is the one named, and a number with a fraction or outside the integer
  // range is refused rather than rounded or cut.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    EXPECT_FALSE(readWindowState(c.text, &problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

TEST(WindowState, OpensWhereItWasWhileItsTopIsOnADisplay) {
  const WindowRect main{0, 0, 1920, 1080}, left{-1280, 0, 1280, 1024};
  const std::vector<WindowRect> displays = {main, left};
  struct Case {
    const char* name;
    WindowRect kept, expected;
  };
  // What counts is the window's top. At y = -400 a window 960 tall still reaches into the display,
  // and at y = 1070 it has 10 pixels left on it, yet both are moved. A moved window is centred on
  // the first display: (1920 - 540) / 2 = 690 and (1080 - 960) / 2 = 60. Size is limited as well,
  // so a height of 2000 on the left display becomes its 1024.
  const std::vector<Case> cases = {
      {"on the main display", {100, 50, 540, 960}, {100, 50, 540, 960}},
      {"on the second display", {-900, 10, 400, 700}, {-900, 10, 400, 700}},
      {"half off the right edge", {1800, 40, 540, 960}, {1800, 40, 540, 960}},
      {"a display that is gone", {4000, 100, 540, 960}, {690, 60, 540, 960}},
      {"above every display", {100, -400, 540, 960}, {690, 60, 540, 960}},
      {"its top below every display", {100, 1070, 540, 960}, {690, 60, 540, 960}},
      {"too small", {100, 50, 100, 100}, {100, 50, kMinimumWindowWidth, kMinimumWindowHeight}},
      {"taller than its display now", {-900, 0, 400, 2000}, {-900, 0, 400, 1024}},
      {"gone and larger than the main display", {9000, 0, 3000, 3000}, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeWindow(c.kept, displays), c.expected);
  }
  // A display smaller than the minimum still gets the minimum window.
  EXPECT_EQ(placeWindow({0, 0, 540, 960}, {{0, 0, 200, 300}}),
            (WindowRect{0, 0, kMinimumWindowWidth, kMinimumWindowHeight}));
}

}  // namespace
}  // namespace engine
