#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// One live particle, in world units.
struct Particle {
  Vec3 position;       // world units; z is the emitter's
  Vec2 velocity;       // world units per second
  float age = 0;       // seconds since it was emitted
  float lifetime = 1;  // seconds it lives in all
  float size = 0.1f;   // world units across
  Color color;         // from the emitter's start colour to its end colour over the particle's life
};

// A simple CPU particle effect. While its object is active and it is enabled, it emits particles from its
// object's position for cycles of `duration` seconds: `burst` at once when a cycle starts, then `rate` a
// second. A looping emitter starts the next cycle; one that is not stops emitting at the end of its cycle,
// and its particles live out their lifetimes. Turning `looping` off on a running emitter lets the current
// cycle finish. Play and Stop also apply to the emitters below it in the hierarchy, so that one call drives a
// composite effect. Deactivating the object clears its particles.
class ParticleEmitter : public Component {
 public:
  float rate = 10;          // particles per second while emitting; default 10
  int burst = 0;            // particles emitted at the start of each cycle; default 0
  float lifetime = 1;       // seconds a particle lives; default 1
  float startSpeedMin = 1;  // units per second, drawn evenly between min and max; default 1
  float startSpeedMax = 1;  // units per second; default 1
  float direction = 90;     // degrees counter-clockwise from +x of the mean start direction; default 90 (up)
  float spread = 360;       // degrees the start directions fan over around `direction`; default 360
  float radius = 0;         // units: particles start anywhere in a disc around the object; default 0
  float startSize = 0.1f;   // units across; default 0.1
  Color startColor;         // colour at emission; default opaque white
  Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life; default transparent white
  float gravity = 0;           // downward acceleration in units per second squared; default 0
  bool looping = true;         // starts the next cycle at the end of one; default true
  float duration = 5;          // seconds of one cycle; default 5
  bool playOnEnable = true;    // starts emitting whenever it becomes active and enabled; default true
  int maxParticles = 1000;     // live particles at most; none are emitted at the cap; default 1000

  // Starts emitting (a new cycle, when it was not emitting) here and in the active emitters below.
  void Play();
  // Stops emitting here and below; live particles go on until their lifetimes end.
  void Stop();
  // Removes the live particles here and below.
  void Clear();
  bool isEmitting() const { return emitting_; }
  // Emitting or with live particles, here or (withChildren) in an active emitter below.
  bool isAlive(bool withChildren = true) const;
  // Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Moves the effect on by scaled seconds; the world's particle runner calls it after the tweens.
  void advance(float seconds);

  static void describe(TypeBuilder<ParticleEmitter>& t);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void start();
  void emit(int count);

  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool burstDue_ = false;
  float time_ = 0;
  float owed_ = 0;  // fractions of a particle carried to the next frame
};

}  // namespace engine
