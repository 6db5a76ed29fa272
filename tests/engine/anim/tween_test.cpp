/*
 * Moves scene objects with tweens in a headless world and checks where they are after a known
 * stretch of time. The tests that use a world start a tween, step the runner so that the tweens
 * advance, then compare positions, callback counts and recorded failures. A tween moves nothing
 * until the runner steps, unless it is killed with a request to complete.
 */
#include "engine/anim/tween.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "support/recorder.h"

using engine::Ease;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Members are built in the order written, so the runner must stay first: the other two are
// references that come from it.
class Tweens : public ::testing::Test {
 protected:
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  engine::Tweens& tweens = engine::Tweens::of(world);
};

TEST_F(Tweens, MoveToAWorldPositionWithTheDefaultEaseOutQuad) {
  SceneObject& parent = world.createObject("Parent");
  parent.setLocalPosition({10, 0, 0});
  SceneObject& item = world.createObject("Item", &parent);
  int completed = 0;
  // The target is in world space. The parent puts the item at x 10, so it travels from 10 to 20
  // and stands at 17.5 when the eased progress is 0.75; its local x ends at 20 - 10 = 10.
  tweens.moveTo(item, {20, 4, 0}, 0.5f).onComplete([&] { ++completed; });

  runner.runFor(0.25f);  // halfway in time: ease-out-quad is three quarters of the way
  EXPECT_NEAR(item.position().x, 10 + 10 * 0.75f, 1e-3f);
  EXPECT_NEAR(item.position().y, 4 * 0.75f, 1e-3f);
  EXPECT_EQ(completed, 0);
  runner.runFor(0.25f);
  EXPECT_NEAR(item.position().x, 20, 1e-4f);
  EXPECT_NEAR(item.localPosition().x, 10, 1e-4f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(Tweens, LocalMovesLinearEaseAndTheStartTakenAtTheFirstUpdate) {
  SceneObject& item = world.createObject("Item");
  tweens.moveTo(item, {0, 10, 0}, 1.0f, engine::Space::Local).ease(Ease::Linear);
  item.setLocalPosition({0, 5, 0});  // moved before the tweens ran: the tween starts from here
  // Halfway from 5 to 10 is 7.5; a start captured when moveTo was called would give 5 instead.
  runner.runFor(0.5f);
  EXPECT_NEAR(item.localPosition().y, 7.5f, 1e-3f);
}

TEST_F(Tweens, AZeroDurationCompletesAtTheNextUpdate) {
  SceneObject& item = world.createObject("Item");
  bool done = false;
  // The callback is attached only after moveTo has returned, so a tween that finished inside
  // moveTo would miss it.
  tweens.moveTo(item, {3, 3, 0}, 0).onComplete([&] { done = true; });
  EXPECT_FALSE(done);
  EXPECT_EQ(item.position(), Vec3{});
  runner.step();
  EXPECT_TRUE(done);
  EXPECT_EQ(item.position(), (Vec3{3, 3, 0}));
}

TEST_F(Tweens, KilledAndOrphanedTweensEndWithoutTheirCallback) {
  SceneObject& a = world.createObject("A");
  SceneObject& b = world.createObject("B");
  int callbacks = 0;
  engine::Tween ta = tweens.moveTo(a, {1, 0, 0}, 1).onComplete([&] { ++callbacks; });
  tweens.moveTo(b, {1, 0, 0}, 1).onComplete([&] { ++callbacks; });
  runner.step();
  ta.kill();
  b.destroy();
  // Two seconds outlast both one-second tweens, so a callback that could still run would have run
  // by now.
  runner.runFor(2);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(ta.active());
  EXPECT_LT(a.position().x, 1);

  // Killing with true puts the object at its target and runs the callback at once, with no step in
  // between.
  tweens.moveTo(a, {5, 0, 0}, 1).onComplete([&] { ++callbacks; }).kill(true);
  EXPECT_EQ(a.position().x, 5);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(Tweens, ScaledByDefaultUnscaledOnRequest) {
  SceneObject& a = world.createObject("A");
  SceneObject& b = world.createObject("B");
  world.clock().setTimeScale(0);
  tweens.moveTo(a, {1, 0, 0}, 0.5f);
  tweens.moveTo(b, {1, 0, 0}, 0.5f).unscaled();
  runner.runFor(1);
  EXPECT_EQ(a.position().x, 0);
  EXPECT_EQ(b.position().x, 1);
}

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
  for (Ease e :
       {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic, Ease::InOutSine}) {
    EXPECT_NEAR(engine::applyEase(e, 0), 0, 1e-6f);
    EXPECT_NEAR(engine::applyEase(e, 1), 1, 1e-6f);
    // Without a clamp OutQuad would turn back: 1 - (1 - 2)^2 is 0 at an input of 2.
    EXPECT_NEAR(engine::applyEase(e, 2), 1, 1e-6f) << "past the end it stays at the end";
  }
  EXPECT_FLOAT_EQ(engine::applyEase(Ease::OutQuad, 0.5f), 0.75f);
}

}  // namespace

TEST(TweenFailures, ACompletionCallbackThatThrowsCountsAsAnErrorOfTheGameAndTheOthersStillRun) {
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  SceneObject& first = world.createObject("First");
  SceneObject& second = world.createObject("Second");
  int completed = 0;
  engine::Tweens::of(world).moveTo(first, {1, 0, 0}, 0.1f).onComplete([] {
    throw std::runtime_error("no such clip");
  });
  engine::Tweens::of(world).moveTo(second, {1, 0, 0}, 0.1f).onComplete([&] { ++completed; });
  // The tween that throws was made first and both end within this run, so an escaping exception
  // could keep the second callback from running.
  runner.runFor(0.2f);
  EXPECT_EQ(completed, 1);
  ASSERT_EQ(world.failures(), 1u);
  EXPECT_EQ(world.firstFailure(), "a tween's completion callback on First failed: no such clip");
}
