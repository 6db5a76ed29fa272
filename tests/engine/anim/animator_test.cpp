/*
 * Drives an animator frame by frame and checks the state it is in, its time within that state and
 * the pose it leaves on the scene. Each test gets a fresh bomb from a template, sets parameters or
 * plays a state, steps the runner and reads the results. Parameters act on transitions at the next
 * step, and the chained cases here take one transition per step, so they step once for each state
 * they expect. Durations are counted in frames of a sixtieth of a second.
 */
#include "engine/anim/animator.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/media_world.h"
#include "engine/anim/animation_system.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::Animator;
using engine::Color;
using engine::SceneObject;

// What the scene draws, back to front, as "object colour" pairs.
std::vector<std::string> drawn(const engine::World& world) {
  std::vector<std::string> out;
  for (const auto& item : engine::collectDrawList(world)) {
    const Color c = item.renderer->color;
    // A default-constructed Color is the white case; whatever matches neither comparison counts as
    // tinted.
    out.push_back(item.renderer->object().name() + (c == Color{1, 0, 0, 1} ? " red"
                                                    : c == Color{}         ? " white"
                                                                           : " tinted"));
  }
  return out;
}

// Members are initialised in the order they are declared, and each reference comes from one above
// it: the world from the runner, the bomb from the world, the parts from the bomb. Reordering them
// would use something not built yet. The template has to hold an Animator, a Body and a Fire,
// since the lookups are dereferenced unchecked.
class AnimatorTest : public ::testing::Test {
 protected:
  test::MediaRunner runner;
  engine::World& world = runner.world();
  SceneObject& bomb = world.instantiate("anim/Templates/Bomb");
  Animator& animator = *bomb.getComponent<Animator>();
  SceneObject& body = *bomb.find("Body");
  SceneObject& fire = *bomb.find("Fire");
};

TEST_F(AnimatorTest, TriggerChangesWhatTheSceneShows) {
  runner.step(10);
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(drawn(world), (std::vector<std::string>{"Body white"}));

  animator.SetTrigger("Explode");
  // The step that uses the trigger also applies Boom's first pose, so Fire is on and Body is red
  // within this one frame.
  runner.step();
  EXPECT_EQ(animator.currentState(), "Boom");
  EXPECT_TRUE(fire.activeInHierarchy());
  EXPECT_EQ(drawn(world), (std::vector<std::string>{"Fire tinted", "Body red"}));  // Body has sorting order 1
  runner.step(15);  // a quarter second into a half-second growth
  // Body grows from 1 to 2 over 30 frames, so 15 frames give 1 + 15 / 30 = 1.5.
  EXPECT_NEAR(body.localScale().x, 1.5f, 0.01f);
  EXPECT_EQ(engine::AnimationSystem::of(world).count(), 1u);
}

TEST_F(AnimatorTest, ExitTimeEndsAStateWhenItsClipHasPlayed) {
  animator.SetTrigger("Explode");
  // The frame that enters Boom leaves its time at 0, so it is kept apart from the 28 counted next.
  runner.step();
  runner.step(28);  // 28 of the clip's 30 frames
  EXPECT_EQ(animator.currentState(), "Boom");
  EXPECT_NEAR(animator.normalizedTime(), 28.0f / 30, 1e-3f);
  // Makes 31 frames in all, just past the clip's end at 30.
  runner.step(3);
  EXPECT_EQ(animator.currentState(), "Done");
  EXPECT_NEAR(body.localScale().x, 2, 1e-5f);  // the last pose of Boom stays
}

TEST_F(AnimatorTest, AnyStateTransitionConsumesItsTriggerAndSkipsItsOwnTarget) {
  animator.SetTrigger("Explode");
  // Long enough for Boom's 30 frames to run out and lead on to Done without another trigger.
  runner.step(40);
  ASSERT_EQ(animator.currentState(), "Done");
  animator.SetTrigger("Reset");
  runner.step();
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_FALSE(animator.GetBool("Reset"));

  runner.step(10);
  const float before = animator.normalizedTime();
  animator.SetTrigger("Reset");  // already in Idle: this transition may not restart it
  runner.step();
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_GT(animator.normalizedTime(), before);
  // The skipped transition leaves its trigger set, and the steps below build on that.
  EXPECT_TRUE(animator.GetBool("Reset"));

  // Any-state transitions go first: from Opened both lead to Idle, and only this one uses the trigger.
  animator.SetBool("Open", true);
  // Reset is still pending, yet this step goes no further than Opened; Reset takes effect in the
  // step after it.
  runner.step();
  ASSERT_EQ(animator.currentState(), "Opened");
  animator.SetBool("Open", false);
  runner.step();
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_FALSE(animator.GetBool("Reset"));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
  animator.SetTrigger("Explode");
  runner.step();
  EXPECT_FALSE(animator.GetBool("Explode"));
  animator.SetTrigger("Explode");  // Boom has no transition on it
  // Five frames stay well inside Boom's 30, so its exit time cannot end the state first.
  runner.step(5);
  EXPECT_EQ(animator.currentState(), "Boom");
  EXPECT_TRUE(animator.GetBool("Explode"));
  animator.SetTrigger("Reset");
  // This step takes Reset back to Idle; the next one uses the Explode left over from Boom, without
  // a new SetTrigger.
  runner.step();
  EXPECT_EQ(animator.currentState(), "Idle");
  runner.step();
  EXPECT_EQ(animator.currentState(), "Boom");
  EXPECT_FALSE(animator.GetBool("Explode"));

  animator.SetTrigger("Reset");
  // Cleared before a step could see it, so the animator stays in Boom.
  animator.ResetTrigger("Reset");
  runner.step();
  EXPECT_EQ(animator.currentState(), "Boom");
}

TEST_F(AnimatorTest, ConditionsOnParameters) {
  struct Row {
    const char* name;
    std::function<void(Animator&)> set;
    const char* state;
  };
  // Heat at exactly 2 does not count as above: 2.5 leads to Hot, 2 stays in Idle. "bool back" sets
  // and clears Open within one frame, so the step sees only the final false. In "wrong kind" the
  // float does not reach the bool; it logs the warning checked after the loop.
  const Row rows[] = {
      {"bool true", [](Animator& a) { a.SetBool("Open", true); }, "Opened"},
      {"bool back", [](Animator& a) { a.SetBool("Open", true), a.SetBool("Open", false); }, "Idle"},
      {"float above", [](Animator& a) { a.SetFloat("Heat", 2.5f); }, "Hot"},
      {"float at", [](Animator& a) { a.SetFloat("Heat", 2); }, "Idle"},
      {"float below", [](Animator& a) { a.SetFloat("Heat", -3); }, "Cold"},
      {"int equal", [](Animator& a) { a.SetInteger("Stage", 2); }, "Second"},
      {"int other", [](Animator& a) { a.SetInteger("Stage", 3); }, "Idle"},
      {"wrong kind", [](Animator& a) { a.SetFloat("Open", 1); }, "Idle"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one animator, so the state and all three parameters go back to neutral values
    // first. Otherwise a row would start from where the one before it ended.
    animator.Play("Idle");
    animator.SetBool("Open", false);
    animator.SetFloat("Heat", 0);
    animator.SetInteger("Stage", 1);
    row.set(animator);
    runner.step();
    EXPECT_EQ(animator.currentState(), row.state);
  }
  EXPECT_TRUE(world.log().contains(engine::LogLevel::Warning, "the parameter is a bool"));

  // True, then false on a later frame: there and back.
  animator.Play("Idle");
  animator.SetBool("Open", true);
  runner.step();
  EXPECT_EQ(animator.currentState(), "Opened");
  animator.SetBool("Open", false);
  runner.step();
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeWithAConditionWaitsForBoth) {
  animator.SetInteger("Stage", 2);
  runner.step();
  ASSERT_EQ(animator.currentState(), "Second");  // an empty state of 1 s, played at speed 2
  animator.SetInteger("Stage", 1);
  // At speed 2, 13 frames cover 26 / 60 of the state, about 0.43, and 16 cover about 0.53. The
  // exit point lies between them, so the condition, met from the first of these frames, still has
  // to wait.
  runner.step(13);
  EXPECT_EQ(animator.currentState(), "Second");
  runner.step(3);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeOfALoopComesRoundEachLoop) {
  animator.Play("Pulse");  // loops over 1 s; leaves at half a loop once Stage is 3
  runner.step(36);
  // Set at 0.6 of the first loop, when its half point has already gone by. After 86 frames the
  // state is at 1.43 loops, short of the next chance at 1.5; after 92 it is at 1.53.
  animator.SetInteger("Stage", 3);
  runner.step(50);
  EXPECT_EQ(animator.currentState(), "Pulse");
  runner.step(6);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, LoopingClipStartsOver) {
  struct Row {
    int frames;
    float x;
  };
  // Idle moves Body.x 0 -> 1 -> 0 over one second, again and again.
  const Row rows[] = {{15, 0.5f}, {15, 1}, {30, 0}, {15, 0.5f}, {60, 0.5f}};
  // Frames add up across the rows to 15, 30, 60, 75 and 135, so the last check falls a quarter
  // into the third loop.
  for (const Row& row : rows) {
    runner.step(row.frames);
    EXPECT_NEAR(body.localPosition().x, row.x, 1e-3f);
  }
  // Whole loops stay in the normalized time; the fraction is the place within the clip.
  EXPECT_NEAR(animator.normalizedTime(), 2.25f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorIsFrozenAndRestartsWhenEnabled) {
  runner.step(12);
  // Open would lead to Opened at the next step, but the animator is disabled before one runs.
  animator.SetBool("Open", true);
  animator.SetFloat("Heat", 1);
  animator.setEnabled(false);
  const float x = body.localPosition().x, time = animator.normalizedTime();
  runner.step(30);
  EXPECT_EQ(body.localPosition().x, x);
  EXPECT_EQ(animator.normalizedTime(), time);
  EXPECT_EQ(animator.currentState(), "Idle");

  animator.setEnabled(true);
  // Read without a step in between: enabling alone resets state, time and parameters. Heat goes
  // back to its starting value of 0.5, not to 0.
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(animator.normalizedTime(), 0);
  EXPECT_FALSE(animator.GetBool("Open"));
  EXPECT_EQ(animator.GetFloat("Heat"), 0.5f);

  // So does one whose object was switched off and on.
  animator.SetTrigger("Explode");
  runner.step();
  bomb.setActive(false);
  bomb.setActive(true);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, FollowsScaledTime) {
  world.clock().setTimeScale(0.5f);
  // 30 frames at half speed are 0.25 s, a quarter of Idle's one-second clip.
  runner.step(30);
  EXPECT_NEAR(animator.normalizedTime(), 0.25f, 1e-3f);
  world.clock().setTimeScale(0);
  animator.SetTrigger("Explode");
  runner.step();
  EXPECT_EQ(animator.currentState(), "Boom");  // triggers still act while the game is paused
  EXPECT_EQ(animator.normalizedTime(), 0);
}

TEST_F(AnimatorTest, PlayAndUnknownNamesWarnWithoutThrowing) {
  // The second argument is a normalized time, so Boom starts halfway through, and does so before
  // any step.
  animator.Play("Boom", 0.5f);
  EXPECT_EQ(animator.currentState(), "Boom");
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 0.5f);
  // Unknown names change nothing: the state set above and the untouched Stage are read back below.
  animator.Play("Nowhere");
  animator.SetTrigger("Nope");
  animator.SetBool("Nope", true);
  EXPECT_FALSE(animator.GetBool("Nope"));
  EXPECT_EQ(animator.GetInteger("Stage"), 1);
  EXPECT_EQ(animator.currentState(), "Boom");
  EXPECT_TRUE(world.log().contains(engine::LogLevel::Warning, "state \"Nowhere\" does not exist"));
  EXPECT_TRUE(world.log().contains(engine::LogLevel::Warning, "parameter \"Nope\" does not exist"));

  // Without a controller there is no state to be in, so the name stays empty and use only logs a
  // warning.
  Animator& bare = world.createObject("Bare").addComponent<Animator>();
  bare.SetTrigger("Explode");
  runner.step();
  EXPECT_EQ(bare.currentState(), "");
  EXPECT_TRUE(world.log().contains(engine::LogLevel::Warning, "without a controller"));
}

}  // namespace
