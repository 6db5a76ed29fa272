// The shipped lights scene: a day's clip drives the time of day, which colours the sky and the lights and
// brings out the stars; the lantern flickers; the hill's objects stand on its points.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/render/light_2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"
#include "game/environment/light_color_controller.h"
#include "support/level_play.h"

namespace game {
namespace {

TEST(LightsSceneTest, TheDayTurnsToNightWithStarsMoonlightAndALanternThatFlickers) {
  auto runner = test::quietGame(MISHAP_RESOURCES);
  engine::World& world = runner->world();
  world.loadScene("LightsDemo");
  runner->step(120);  // 2 s: full day
  auto& controller = *world.find("DayNight")->getComponent<LightColorController>();
  auto& stars = *world.find("Stars")->getComponent<engine::SpriteRenderer>();
  const auto sky = world.resources().load<engine::Material>("Materials/Sky");
  auto& moon = *world.find("DayNight/Moonlight")->getComponent<engine::Light2D>();
  auto& flame = *world.find("DayNight/Lantern/Flame")->getComponent<engine::Light2D>();
  EXPECT_EQ(controller.timeValue(), 0);
  EXPECT_FALSE(stars.enabled());
  EXPECT_EQ(sky->tint(), (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(moon.color.a, 0);
  const float dayFlame = flame.color.a;

  runner->step(60 * 11);  // 13 s: deep night
  EXPECT_EQ(controller.timeValue(), 1);
  EXPECT_TRUE(stars.enabled());
  EXPECT_LT(sky->tint().b, 0.5f);
  EXPECT_GT(moon.color.a, 0.5f);
  EXPECT_GT(flame.color.a, dayFlame);
  float lowest = 10, highest = 0;
  for (int i = 0; i < 120; ++i) {
    runner->step();
    lowest = std::min(lowest, flame.intensity);
    highest = std::max(highest, flame.intensity);
  }
  EXPECT_GE(lowest, 0.55f);
  EXPECT_LE(highest, 1.05f);
  EXPECT_GT(highest - lowest, 0.1f);

  runner->step(60 * 12);  // 25 s: day again, round the loop
  EXPECT_EQ(controller.timeValue(), 0);
  EXPECT_FALSE(stars.enabled());

  // The sign stands on the hill's point 5, lifted along its tilt, and the lantern on the top, upright.
  engine::SceneObject& hill = *world.find("Hill");
  const engine::Vec2 top = hill.getComponent<engine::SpriteShape>()->spline.position(3);
  engine::SceneObject& lantern = *world.find("DayNight/Lantern");
  EXPECT_NEAR(lantern.position().x, hill.position().x + top.x, 1e-4f);
  EXPECT_NEAR(lantern.position().y, hill.position().y + top.y + 1.2f, 1e-4f);
  EXPECT_GT(world.find("Hill/Sign")->rotation(), 5);
  EXPECT_EQ(world.failures(), 0u) << world.firstFailure();
}

}  // namespace
}  // namespace game
