// The check of what an animator's clips drive against the objects and components of its template.
#include "engine/anim/animation_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim/media_world.h"
#include "engine/core/prototype.h"
#include "support/sample.h"

namespace {

TEST(AnimationCheckTest, NamesEachCurveThatFindsNoObjectOrNoComponentAndPassesTheRest) {
  test::MediaRunner runner;
  engine::World& world = runner.world();
  test::registerTestTypes(world.registry());
  const auto crate = world.resources().load<engine::Prototype>("anim/Templates/Crate");
  const std::string start =
      "anim/Templates/Crate: components[0].controller: state \"Opening\" plays anim/Clips/CrateOpen, whose "
      "curve ";
  // The first four curves find what they drive (an object that starts inactive among them); each of the
  // others is one line, a vector curve's three channels included.
  EXPECT_THAT(
      engine::checkAnimatorCurves(*crate, world.registry(), world.resources()),
      ::testing::ElementsAre(
          start + "localScale on \"Lidd\" finds no object \"Lidd\" below Crate; it moves nothing",
          start + "SpriteRenderer.sprite on Crate itself, an object that has no SpriteRenderer; it "
                  "moves nothing",
          start + "Sample.speed on \"Lid\", an object that has no Sample; it moves nothing",
          start + "Sample.sped on Crate itself, whose Sample has no number field \"sped\"; it moves nothing",
          start + "Sample.count on Crate itself, whose Sample has no number field \"count\"; it moves "
                  "nothing",
          start + "Smaple.speed on Crate itself, but there is no component \"Smaple\"; it moves nothing"));
  // The shipped-style template of the other tests has nothing to report.
  EXPECT_THAT(engine::checkAnimatorCurves(*world.resources().load<engine::Prototype>("anim/Templates/Bomb"),
                                          world.registry(), world.resources()),
              ::testing::IsEmpty());
}

}  // namespace
