/*
 * Owns a world with the engine installed and advances it in fixed steps, with runFor and runUntil
 * both going through step.
 */
#include "engine/backend/headless/headless_runner.h"

#include <cmath>

#include "engine/engine_types.h"

namespace engine {

HeadlessRunner::HeadlessRunner(WorldOptions options) : world_(std::make_unique<World>(std::move(options))) {
  installEngine(*world_);
}

void HeadlessRunner::step(int frames) {
  for (int i = 0; i < frames; ++i)
    world_->step(kFrameSeconds);
}

// Rounds up to whole frames: 0.02 s is 1.2 frames, so 2 are stepped.
void HeadlessRunner::runFor(float seconds) {
  // A small tolerance so that 1 s is 60 frames, not 61 through rounding.
  step(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-3f)));
}

bool HeadlessRunner::runUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    // Steps before testing, so a condition that already holds still costs one frame.
    step();
    if (condition()) return true;
  }
  return false;
}

void HeadlessRunner::mouseDown(Vec2 position, int button) {
  // Queued before the button, so that the press belongs to this position.
  input().queueMouseMove(position);
  input().queueMouseButton(button, true);
}

void HeadlessRunner::mouseUp(Vec2 position, int button) {
  input().queueMouseMove(position);
  input().queueMouseButton(button, false);
}

}  // namespace engine
