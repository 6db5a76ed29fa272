/*
 * Follows a panel through the transition that starts when it is switched on: its fade, its slide
 * and, for a cover, switching itself off. The fixture leaves the panel inactive, so a test can
 * change the settings first, then activate it and step the runner frame by frame. Six steps are
 * 0.1 s.
 */
#include "engine/ui/transition.h"

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/presentation.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "support/recorder.h"

namespace {

class Transitions : public ::testing::Test {
 protected:
  // A panel at (0, 100) that fades in and slides up onto its place from 60 below it.
  void SetUp() override {
    panel = &world.createObject("Panel");
    panel->setActive(false);
    // This is the place the slide must end on; with the slide of -60 below, it starts at y = 100 -
    // 60 = 40.
    panel->setLocalPosition({0, 100, 0});
    transition = &panel->addComponent<engine::Transition>();
    transition->slide = {0, -60};
  }
  // The fixture adds no CanvasGroup itself, so this relies on the transition having put one on the
  // panel.
  float alpha() const { return panel->getComponent<engine::CanvasGroup>()->alpha; }

  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
  engine::SceneObject* panel = nullptr;
  engine::Transition* transition = nullptr;
};

TEST_F(Transitions, APanelFadesAndSlidesInOverAFifthOfASecondThenStays) {
  panel->setActive(true);
  EXPECT_FLOAT_EQ(alpha(), 0);
  EXPECT_FLOAT_EQ(panel->localPosition().y, 40);
  runner.step(6);  // 0.1 s: on its way, more than half there (eased out)
  EXPECT_GT(alpha(), 0.5f);
  EXPECT_LT(alpha(), 1);
  EXPECT_GT(panel->localPosition().y, 70);
  // 6 + 7 = 13 frames in all, one more than the 12 that make 0.2 s.
  runner.step(7);
  EXPECT_FLOAT_EQ(alpha(), 1);
  EXPECT_EQ(panel->localPosition(), (engine::Vec3{0, 100, 0}));
  EXPECT_FALSE(transition->playing());
}

TEST_F(Transitions, ItRunsInRealTimeSoAPausedGameStillSeesItsPanels) {
  // With a time scale of 0 the game's own time stands still, so only real time can bring the panel
  // in.
  world.clock().setTimeScale(0);
  panel->setActive(true);
  runner.step(13);
  EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(Transitions, ClosedHalfWayItComesInAgainFromItsOwnPlace) {
  panel->setActive(true);
  runner.step(3);
  panel->setActive(false);
  EXPECT_EQ(panel->localPosition(), (engine::Vec3{0, 100, 0})) << "not left where it was cut off";
  panel->setActive(true);
  // Had the cut-off position been taken for the panel's place, this second start would lie below
  // 40.
  EXPECT_FLOAT_EQ(panel->localPosition().y, 40);
  runner.step(13);
  EXPECT_EQ(panel->localPosition(), (engine::Vec3{0, 100, 0}));
}

TEST_F(Transitions, AScreenCoverFadesOutAndSwitchesItselfOff) {
  transition->fromAlpha = 1;
  transition->toAlpha = 0;
  transition->slide = {};
  transition->duration = 0.3f;
  transition->hideWhenDone = true;
  panel->setActive(true);
  EXPECT_FLOAT_EQ(alpha(), 1);
  // 0.3 s are 18 frames: after 10 the cover is still fading, after 20 it is done and gone.
  runner.step(10);
  EXPECT_TRUE(panel->activeSelf());
  runner.step(10);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(alpha(), 0);
}

TEST_F(Transitions, WithoutADurationItShowsItsEndAtOnceAndACoverStillGoes) {
  transition->fromAlpha = 1;
  transition->toAlpha = 0;
  transition->duration = 0;
  transition->hideWhenDone = true;
  panel->setActive(true);
  EXPECT_FLOAT_EQ(alpha(), 0);
  EXPECT_EQ(panel->localPosition(), (engine::Vec3{0, 100, 0}));
  // Activation already shows the end values, but the panel is switched off only by the following
  // step.
  runner.step();
  EXPECT_FALSE(panel->activeSelf()) << "a cover of no duration does not stay over the scene";
}

}  // namespace

namespace {

// With less motion asked for, a panel is in place in the share of the time it was given.
TEST_F(Transitions, WithLessMotionItIsInPlaceSooner) {
  engine::Presentation::of(world).motionScale = 0.4f;  // 0.2 s become 0.08 s, five frames
  panel->setActive(true);
  runner.step(5);
  EXPECT_FLOAT_EQ(alpha(), 1);
  EXPECT_EQ(panel->localPosition(), (engine::Vec3{0, 100, 0}));
}

}  // namespace
