#pragma once

#include "engine/math/math.h"

namespace engine {

// A rectangle of an output (window or picture) in its own pixels, origin at the top left.
struct OutputRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The game's screen is portrait 9:16; on an output of another shape it sits centred in the largest rectangle
// of that shape, with bars on the two other sides.
inline constexpr Vec2 kScreenAspect = {9, 16};

// Where the game's screen lies on an output of this size.
OutputRect letterbox(Vec2 outputSize, Vec2 aspect = kScreenAspect);

// A point of a window (its pixels, origin at the top left) as the game sees it: pixels of a screen of
// `screenSize`, origin at the bottom left, the bars taken away. Points on the bars fall outside
// 0..screenSize.
Vec2 windowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 screenSize);
// And back: a game screen point to the window's pixels.
Vec2 screenToWindow(Vec2 screenPoint, Vec2 windowSize, Vec2 screenSize);

}  // namespace engine
