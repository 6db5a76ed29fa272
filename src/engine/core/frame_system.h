#pragma once

namespace engine {

class World;

// A part of the engine that takes its turn in the frame: physics in the fixed step, the tweens after the
// delayed calls and routines, animation, particles and audio after the tweens, drawing after the late
// updates. Systems are owned elsewhere and outlive the world's use of them.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void fixedStep(World& world, float seconds) { (void)world, (void)seconds; }
  // Before every system's animate, so that what animates sees the tweened transforms of this frame.
  virtual void tween(World& world) { (void)world; }
  virtual void animate(World& world) { (void)world; }
  virtual void draw(World& world) { (void)world; }
};

}  // namespace engine
