// Clips that drive a number field of a component, as a day's clip drives the time of day.
#include <gtest/gtest.h>

#include "anim/media_world.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_curve.h"
#include "support/sample.h"

namespace {

TEST(FieldCurveTest, DrivesANumberFieldOfTheNamedComponentAndLeavesTheRestAlone) {
  test::MediaRunner runner;
  engine::World& world = runner.world();
  test::registerTestTypes(world.registry());
  const auto clip = world.resources().load<engine::AnimationClip>("anim/Clips/Speed");
  engine::SceneObject& root = world.createObject("Root");
  auto& own = root.addComponent<test::Sample>();
  engine::SceneObject& other = world.createObject("Other", &root);
  auto& second = other.addComponent<test::Sample>();
  second.count = 3;
  world.createObject("Bare", &root);  // no Sample: nothing to set

  for (const float time : {0.0f, 0.5f, 2.0f}) {
    SCOPED_TRACE(time);
    clip->sample(root, time);
    EXPECT_NEAR(own.speed, time / 2, 1e-6f);
    EXPECT_EQ(second.speed, 5);
    EXPECT_EQ(second.count, 3);  // a whole-number field is not driven
  }
}

}  // namespace
