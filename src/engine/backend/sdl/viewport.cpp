/*
 * Maps points between the window and the game's screen through the centred rectangle that
 * letterbox computes, flipping y on the way.
 */
#include "engine/backend/sdl/viewport.h"

#include <algorithm>

namespace engine {

OutputRect letterbox(Vec2 outputSize, Vec2 aspect) {
  if (outputSize.x <= 0 || outputSize.y <= 0 || aspect.x <= 0 || aspect.y <= 0) return {};
  // The smaller ratio makes both sides fit: a 1080 x 1080 output at 9:16 takes 67.5, giving 607.5
  // x 1080 with bars 236.25 wide.
  const float k = std::min(outputSize.x / aspect.x, outputSize.y / aspect.y);
  const float w = aspect.x * k, h = aspect.y * k;
  return {(outputSize.x - w) / 2, (outputSize.y - h) / 2, w, h};
}

Vec2 windowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 screenSize) {
  const OutputRect v = letterbox(windowSize);
  if (v.width <= 0 || v.height <= 0) return {};
  // Fractions of the rectangle, left unclamped so that points on the bars stay outside 0..1.
  const float u = (windowPoint.x - v.x) / v.width, t = (windowPoint.y - v.y) / v.height;
  return {u * screenSize.x, (1 - t) * screenSize.y};
}

Vec2 screenToWindow(Vec2 screenPoint, Vec2 windowSize, Vec2 screenSize) {
  const OutputRect v = letterbox(windowSize);
  if (screenSize.x <= 0 || screenSize.y <= 0) return {v.x, v.y};
  return {v.x + screenPoint.x / screenSize.x * v.width, v.y + (1 - screenPoint.y / screenSize.y) * v.height};
}

}  // namespace engine
