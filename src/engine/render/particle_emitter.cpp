/*
 * Simulates a particle effect on the CPU. start() opens a cycle and marks its burst as due; after
 * that each advance() ages and moves the live particles, drops the expired ones and then emits new
 * ones for the time that passed. Emission and particle life are separate states: Stop clears the
 * emitting flag and leaves the particles alone, while disabling the emitter also empties its
 * particle list.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/presentation.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace engine {

namespace {
// A cycle shorter than this would make a frame run through countless cycles.
constexpr float kShortestCycle = 0.001f;

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Registers with the world's runner, which then calls advance() in each frame where the emitter is
// active and enabled.
void ParticleEmitter::onCreate() {
  ParticleSystemRunner::of(world()).add(*this);
}

void ParticleEmitter::onEnable() {
  if (playOnEnable) start();
}

void ParticleEmitter::onDisable() {
  emitting_ = false;
  particles_.clear();
}

void ParticleEmitter::start() {
  // An emitter that already runs keeps its place in the cycle, so a second Play neither restarts
  // it nor repeats the burst.
  if (emitting_ || !isActiveAndEnabled()) return;
  emitting_ = true;
  burstDue_ = true;
  time_ = 0;
  owed_ = 0;
}

void ParticleEmitter::Play() {
  for (ParticleEmitter* e : object().getComponentsInChildren<ParticleEmitter>())
    e->start();
}

void ParticleEmitter::Stop() {
  for (ParticleEmitter* e : object().getComponentsInChildren<ParticleEmitter>(true))
    e->emitting_ = false;
}

void ParticleEmitter::Clear() {
  for (ParticleEmitter* e : object().getComponentsInChildren<ParticleEmitter>(true))
    e->particles_.clear();
}

bool ParticleEmitter::isAlive(bool withChildren) const {
  if (!withChildren) return emitting_ || !particles_.empty();
  for (const ParticleEmitter* e : object().getComponentsInChildren<ParticleEmitter>())
    if (e->emitting_ || !e->particles_.empty()) return true;
  return false;
}

void ParticleEmitter::advance(float seconds) {
  for (Particle& p : particles_) {
    p.age += seconds;
    // Velocity changes before position, so this frame's gravity already shows in this frame's
    // movement.
    p.velocity.y -= gravity * seconds;
    p.position.x += p.velocity.x * seconds;
    p.position.y += p.velocity.y * seconds;
    p.color = mix(startColor, endColor, p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1);
  }
  // Expired particles go before anything is emitted, which frees their places under maxParticles.
  // Particles emitted below are not aged until the next call.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  const float cycle = std::max(duration, kShortestCycle);
  float left = seconds;
  // Fewer particles when the player asked for less motion; a burst keeps at least one.
  const float share = std::clamp(Presentation::current(world()).particleShare, 0.0f, 1.0f);
  // Walks the frame's time in pieces that end at cycle boundaries. With a 5 s cycle at 4.75 and a
  // frame of 0.5 s, the first piece is 0.25 s; a looping emitter then wraps to 0, bursts and emits
  // for the other 0.25 s, while one that does not loop stops there.
  while (emitting_) {
    if (time_ >= cycle) {
      if (!looping) {
        emitting_ = false;  // the last cycle is over; the particles live on
        break;
      }
      time_ -= cycle;
      burstDue_ = true;
    }
    if (burstDue_) {
      burstDue_ = false;
      // A burst of 10 at share 0.25 is 2.5, which lround takes to 3. A burst of 0 or less passes
      // through and emits nothing.
      emit(burst > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(burst) * share))) : burst);
    }
    // Tested after the wrap and the burst, so a call with 0 seconds still releases a burst that is
    // due.
    if (left <= 0) break;
    const float span = std::min(left, cycle - time_);
    // A rate of 10 over 0.125 s at full share owes 1.25 particles: one is emitted now and 0.25
    // stays owed.
    owed_ += std::max(rate, 0.0f) * share * span;
    const float whole = std::floor(owed_);
    owed_ -= whole;
    emit(static_cast<int>(whole));
    time_ += span;
    left -= span;
  }
}

void ParticleEmitter::emit(int count) {
  Random& random = world().random();
  const Vec3 origin = object().position();
  // Particles refused at the cap are lost, not postponed: advance() has already taken them off
  // owed_.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p;
    p.position = origin;
    if (radius > 0) {
      // Even over the disc: the square root keeps the centre from crowding.
      const float r = radius * std::sqrt(random.value());
      const float a = random.range(0.0f, 360.0f) * kDegToRad;
      p.position.x += r * std::cos(a);
      p.position.y += r * std::sin(a);
    }
    // Direction 90 with spread 60 gives angles from 60 to 120 degrees.
    const float angle = (direction + random.range(-spread / 2, spread / 2)) * kDegToRad;
    const float speed = random.range(startSpeedMin, startSpeedMax);
    p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
    p.lifetime = lifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& t) {
  t.field("rate", &ParticleEmitter::rate)
      .field("burst", &ParticleEmitter::burst)
      .field("lifetime", &ParticleEmitter::lifetime)
      .field("startSpeedMin", &ParticleEmitter::startSpeedMin)
      .field("startSpeedMax", &ParticleEmitter::startSpeedMax)
      .field("direction", &ParticleEmitter::direction)
      .field("spread", &ParticleEmitter::spread)
      .field("radius", &ParticleEmitter::radius)
      .field("startSize", &ParticleEmitter::startSize)
      .field("startColor", &ParticleEmitter::startColor)
      .field("endColor", &ParticleEmitter::endColor)
      .field("gravity", &ParticleEmitter::gravity)
      .field("looping", &ParticleEmitter::looping)
      .field("duration", &ParticleEmitter::duration)
      .field("playOnEnable", &ParticleEmitter::playOnEnable)
      .field("maxParticles", &ParticleEmitter::maxParticles)
      .operation("Play", &ParticleEmitter::Play)
      .operation("Stop", &ParticleEmitter::Stop)
      .operation("Clear", &ParticleEmitter::Clear);
}

}  // namespace engine
