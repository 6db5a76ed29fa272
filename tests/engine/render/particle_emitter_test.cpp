/*
 * Drives particle emitters frame by frame in a headless world and checks when they emit, how long
 * particles live, how many there are and how they move. ParticleRunner supplies a quiet world with
 * a chosen seed and emitters with known settings; a test then adjusts fields, advances time with
 * step or runFor, and inspects the live particles. Fields are set before the first step so that
 * the first cycle already uses them. Expected counts follow from rate, burst, lifetime and cycle
 * length.
 */
#include "engine/render/particle_emitter.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/presentation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_types.h"
#include "support/recorder.h"

namespace {

using engine::ParticleEmitter;
using engine::SceneObject;

// Each instance owns a separate world, so tests and table rows share no emitters or random state.
// The seed has a default because just the repeatability test varies it.
struct ParticleRunner : engine::HeadlessRunner {
  explicit ParticleRunner(std::uint64_t seed = 1) : engine::HeadlessRunner(options(seed)) {
    // The types are registered only if the world does not know them yet, so the fixture does not
    // register the same name twice.
    if (!world().registry().find("ParticleEmitter")) engine::registerParticleTypes(world().registry());
  }
  static engine::WorldOptions options(std::uint64_t seed) {
    auto o = test::quietOptions();
    o.seed = seed;
    return o;
  }
  // An emitter of 10 particles a second, each living half a second, in cycles of one second.
  ParticleEmitter& emitter(const char* name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject& o = world().createObject(name, parent);
    // Activity is settled before the component is attached, so an emitter asked for as inactive is
    // never attached to an active object and cannot start playing first.
    o.setActive(active);
    auto& e = o.addComponent<ParticleEmitter>();
    e.rate = 10;
    e.lifetime = 0.5f;
    e.duration = 1;
    return e;
  }
};

TEST(ParticleEmitterTest, EmitsOnlyWhileActiveAndEnabled) {
  ParticleRunner runner;
  ParticleEmitter& e = runner.emitter("Smoke");
  runner.runFor(1);
  // 10 a second for a second, each gone after half a second: the last half second's are alive.
  EXPECT_NEAR(static_cast<int>(e.particles().size()), 5, 1);
  EXPECT_TRUE(e.isEmitting());

  e.object().setActive(false);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.isAlive());
  runner.runFor(1);
  EXPECT_TRUE(e.particles().empty());

  e.object().setActive(true);  // plays again on enable
  runner.runFor(0.3f);
  EXPECT_FALSE(e.particles().empty());
  e.setEnabled(false);
  EXPECT_TRUE(e.particles().empty());
  runner.runFor(0.3f);
  EXPECT_TRUE(e.particles().empty());

  // Idle was attached to an active object while playOnEnable still had its starting value.
  // Switching the object off and on sends it through enabling again, now with the flag false, so
  // only the explicit Play starts it.
  ParticleEmitter& idle = runner.emitter("Idle");
  idle.playOnEnable = false;
  idle.object().setActive(false);
  idle.object().setActive(true);
  runner.runFor(0.5f);
  EXPECT_FALSE(idle.isAlive());
  idle.Play();
  runner.runFor(0.5f);
  EXPECT_TRUE(idle.isAlive());
}

TEST(ParticleEmitterTest, ANonLoopingEmitterStopsAfterItsDurationAndDiesOut) {
  struct Row {
    const char* label;
    bool loopingAtStart;
    float turnOffAfter;  // seconds; negative: never
    // Latest moment for a new particle, in seconds from the start of play. Looping turned off at
    // 1.5 falls halfway through the second one-second cycle, which still runs to its end at 2.
    float stopsEmittingBy;
  };
  const Row rows[] = {
      {"not looping", false, -1, 1},
      {"looping turned off mid-cycle", true, 1.5f, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ParticleRunner runner;
    ParticleEmitter& e = runner.emitter("Fire");
    e.burst = 3;
    e.looping = row.loopingAtStart;
    runner.step();
    EXPECT_GE(e.particles().size(), 3u);  // the burst comes with the first frame
    if (row.turnOffAfter >= 0) {
      runner.runFor(row.turnOffAfter);
      EXPECT_TRUE(e.isEmitting());
      e.looping = false;
    }
    std::size_t emitted = 0;
    float lastEmission = 0;
    float t = 0;
    // Count fresh particles (age below a frame) each frame.
    for (int frame = 0; frame < 180; ++frame) {
      runner.step();
      t += engine::HeadlessRunner::kFrameSeconds;
      // A particle is younger than one frame only in the frame it first appears, so each is
      // counted once.
      for (const auto& p : e.particles())
        if (p.age < engine::HeadlessRunner::kFrameSeconds) {
          ++emitted;
          lastEmission = t;
        }
    }
    EXPECT_GT(emitted, 0u);
    // t starts from zero after looping is turned off, so that delay is added back to compare with
    // the emitter's own clock. In the second row a last emission at t = 0.5 becomes 2.0, within
    // the 2.02 allowed; the extra 0.02 absorbs frame rounding.
    const float since = row.turnOffAfter >= 0 ? row.turnOffAfter : 0;
    EXPECT_LE(lastEmission + since, row.stopsEmittingBy + 0.02f);
    EXPECT_FALSE(e.isEmitting());
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.isAlive());
  }
}

TEST(ParticleEmitterTest, LoopingStartsEachCycleWithItsBurst) {
  ParticleRunner runner;
  ParticleEmitter& e = runner.emitter("Sparks");
  // With no steady rate, only bursts produce particles, and a life of 0.2 seconds clears one burst
  // well before the next. A count of 8 would mean bursts overlapped, and 0 that a cycle began
  // without one.
  e.rate = 0;
  e.burst = 4;
  e.lifetime = 0.2f;
  std::vector<std::size_t> counts;
  for (int second = 0; second < 3; ++second) {
    runner.step();
    counts.push_back(e.particles().size());
    // Together with the step above, this advances exactly one second, so the next pass samples the
    // first frame of the following cycle.
    runner.runFor(1 - engine::HeadlessRunner::kFrameSeconds);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{4, 4, 4}));
}

TEST(ParticleEmitterTest, PlayAndStopReachTheEmittersBelow) {
  ParticleRunner runner;
  // Fire has Flame and the inactive Asleep below it, and Ember sits below Flame, so calls must
  // travel more than one level. Aside is a separate root that must stay untouched.
  ParticleEmitter& fire = runner.emitter("Fire");
  ParticleEmitter& flame = runner.emitter("Flame", &fire.object());
  ParticleEmitter& ember = runner.emitter("Ember", &flame.object());
  ParticleEmitter& asleep = runner.emitter("Asleep", &fire.object(), false);
  ParticleEmitter& aside = runner.emitter("Aside");
  runner.runFor(0.3f);
  for (ParticleEmitter* e : {&fire, &flame, &ember, &aside})
    EXPECT_TRUE(e->isEmitting()) << e->object().name();

  fire.Stop();
  for (ParticleEmitter* e : {&fire, &flame, &ember, &asleep})
    EXPECT_FALSE(e->isEmitting()) << e->object().name();
  EXPECT_TRUE(aside.isEmitting());
  EXPECT_TRUE(fire.isAlive());  // particles live on
  EXPECT_TRUE(fire.isAlive(false));
  // One second exceeds the half-second lifetime, so the particles left after Stop are gone.
  runner.runFor(1);
  EXPECT_FALSE(fire.isAlive());

  flame.Play();
  EXPECT_FALSE(fire.isEmitting());
  EXPECT_TRUE(flame.isEmitting());
  EXPECT_TRUE(ember.isEmitting());
  // Without an argument isAlive also counts the emitters below, so Fire is alive through Flame and
  // Ember; with false it looks at Fire alone, which has nothing left.
  EXPECT_TRUE(fire.isAlive());
  EXPECT_FALSE(fire.isAlive(false));
  fire.Play();
  EXPECT_TRUE(fire.isEmitting());
  EXPECT_FALSE(asleep.isEmitting());  // inactive objects wait for their own activation
}

TEST(ParticleEmitterTest, MaxParticlesCapsTheLiveCount) {
  ParticleRunner runner;
  ParticleEmitter& e = runner.emitter("Rain");
  e.rate = 1000;
  // The burst alone, 50, exceeds the cap of 30, and the high rate keeps pressing against it. The
  // long lifetime stops particles from dying off meanwhile, so the count must end exactly at the
  // cap.
  e.burst = 50;
  e.lifetime = 5;
  e.maxParticles = 30;
  for (int frame = 0; frame < 30; ++frame) {
    runner.step();
    ASSERT_LE(e.particles().size(), 30u);
  }
  EXPECT_EQ(e.particles().size(), 30u);
}

TEST(ParticleEmitterTest, ParticlesMoveFallAndFadeAndRepeatWithTheSeed) {
  // The lambda returns a copy of the particles, which therefore outlives the runner and its world.
  auto run = [](std::uint64_t seed) {
    ParticleRunner runner(seed);
    ParticleEmitter& e = runner.emitter("Fountain");
    e.object().setPosition({2, 1, 3});
    e.startSpeedMin = 1;
    e.startSpeedMax = 3;
    e.spread = 60;
    e.radius = 0.5f;
    e.gravity = 9.81f;
    e.startColor = {1, 0, 0, 1};
    e.endColor = {0, 0, 1, 0};
    // At 0.4 seconds no particle has reached its 0.5 second lifetime, so the front one is still
    // the first emitted.
    runner.runFor(0.4f);
    return e.particles();
  };
  const auto a = run(7), b = run(7), c = run(8);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  // Another seed may change the number of particles or merely their positions; either counts as
  // different, and the index check in the loop keeps c from being read past its end.
  bool differs = a.size() != c.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    if (i < c.size() && !(a[i].position == c[i].position)) differs = true;
    EXPECT_FLOAT_EQ(a[i].position.z, 3);
    // Red fading to transparent blue over the particle's life.
    const float t = a[i].age / a[i].lifetime;
    EXPECT_NEAR(a[i].color.r, 1 - t, 1e-4f);
    EXPECT_NEAR(a[i].color.b, t, 1e-4f);
    EXPECT_NEAR(a[i].color.a, 1 - t, 1e-4f);
  }
  EXPECT_TRUE(differs);
  // The oldest particle left upwards within the spread and has been pulled down since.
  const auto& oldest = a.front();
  // Launch speed is at most 3, and gravity takes off 9.81 a second. At age 0.4 the bound is 3 -
  // 9.81 * 0.38, about -0.73; the 0.02 allows for frame steps.
  EXPECT_LT(oldest.velocity.y, 3 - 9.81f * (oldest.age - 0.02f));
  // The start lies within 0.5 of x = 2, and a 60 degree spread leans at most 30 degrees from
  // upright, so sideways speed is at most 3 * 0.5. At age 0.4 that allows 0.5 + 0.6 = 1.1.
  EXPECT_NEAR(oldest.position.x, 2, 0.5f + 3 * 0.5f * oldest.age);
}

TEST(ParticleEmitterTest, TheRegistryNamesItsFieldsAndOperations) {
  ParticleRunner runner;
  const engine::ComponentType* type = runner.world().registry().find("ParticleEmitter");
  ASSERT_NE(type, nullptr);
  for (const char* field :
       {"rate", "burst", "lifetime", "startSpeedMin", "startSpeedMax", "startSize", "startColor", "endColor",
        "gravity", "looping", "duration", "playOnEnable", "maxParticles"})
    EXPECT_NE(type->field(field), nullptr) << field;
  for (const char* operation : {"Play", "Stop", "Clear"})
    EXPECT_NE(type->operation(operation), nullptr) << operation;
  EXPECT_EQ(engine::ParticleSystemRunner::of(runner.world()).count(), 0u);
  runner.emitter("One");
  EXPECT_EQ(engine::ParticleSystemRunner::of(runner.world()).count(), 1u);
}

}  // namespace

namespace {

// With less motion asked for, every emitter emits its share of the particles, and a burst keeps one.
TEST(ParticleEmitterTest, EmitsFewerWhenThePresentationThinsThem) {
  struct Case {
    float share;
    int rateParticles, burst, burstParticles;
  };
  // A share of 0.35 turns 10 steady particles into about 3.5 and a burst of 40 into 14. At 0.01 a
  // burst of 3 would come to 0.03, yet one particle must remain.
  for (const Case c : {Case{1, 10, 40, 40}, Case{0.35f, 3, 40, 14}, Case{0.01f, 0, 3, 1}}) {
    ParticleRunner runner;
    engine::Presentation::of(runner.world()).particleShare = c.share;
    ParticleEmitter& steady = runner.emitter("Smoke");
    steady.lifetime = 5;
    ParticleEmitter& burst = runner.emitter("Sparks");
    burst.rate = 0;
    burst.burst = c.burst;
    // A second burst at the one-second mark would spoil the exact count, so this emitter runs a
    // single cycle.
    burst.looping = false;
    burst.lifetime = 5;
    runner.runFor(1);
    EXPECT_NEAR(static_cast<int>(steady.particles().size()), c.rateParticles, 1) << c.share;
    EXPECT_EQ(static_cast<int>(burst.particles().size()), c.burstParticles) << c.share;
  }
}

}  // namespace
