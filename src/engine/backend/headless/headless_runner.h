#pragma once

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {

// Runs a world without a window: frames are stepped by the caller at a fixed 1/60 s, and input is injected as
// if it came from a mouse, a touch screen or a keyboard. Tests and the command line's headless mode use it.
class HeadlessRunner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  explicit HeadlessRunner(WorldOptions options = {});

  World& world() { return *world_; }
  Log& log() { return world_->log(); }
  Input& input() { return world_->input(); }

  // Steps frames of 1/60 s each.
  void step(int frames = 1);
  // Steps whole frames until at least this much real time has passed.
  void runFor(float seconds);
  // Steps until the condition holds (checked after each frame); false if it did not within maxFrames.
  bool runUntil(const std::function<bool()>& condition, int maxFrames = 600);

  // Input, applied at the next frame. Positions in screen pixels, origin at the bottom left.
  void mouseMove(Vec2 position) { input().queueMouseMove(position); }
  void mouseDown(Vec2 position, int button = 0);
  void mouseUp(Vec2 position, int button = 0);
  void touch(int fingerId, TouchPhase phase, Vec2 position) { input().queueTouch(fingerId, phase, position); }
  void keyDown(Key key) { input().queueKey(key, true); }
  void keyUp(Key key) { input().queueKey(key, false); }

 private:
  std::unique_ptr<World> world_;
};

}  // namespace engine
