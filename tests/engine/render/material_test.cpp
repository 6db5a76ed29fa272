/*
 * Checks that two renderers naming one material path hold the same object, so a write through
 * either shows up in both, and that a malformed material raises a DataError saying where the fault
 * lies. Each test builds its own media world, so the tint changed in the first test cannot leak
 * into the second.
 */
#include "engine/render/material.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "anim/media_world.h"
#include "engine/core/prototype.h"
#include "engine/io/data_error.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"

namespace {

TEST(MaterialTest, ReadsNamedColoursAndVectorsAndIsSharedByEveryoneWhoNamesIt) {
  test::MediaRunner runner;
  engine::World& world = runner.world();
  const auto prototype = engine::Prototype::read(nlohmann::json::parse(R"({
    "name": "Row", "components": [{"component": "SpriteRenderer", "material": "render/Materials/Dusk"}],
    "children": [{"name": "Hill", "components": [{"component": "SpriteShape", "material": "render/Materials/Dusk"}]}]
  })"),
                                                 "Templates/Row", world.registry(), world.resources());
  engine::SceneObject& row = world.instantiate(*prototype);
  const auto& sprite = *row.getComponent<engine::SpriteRenderer>();
  const auto& shape = *row.findChild("Hill")->getComponent<engine::SpriteShape>();
  ASSERT_TRUE(sprite.material);
  EXPECT_EQ(sprite.material, shape.material);
  // A byte fraction such as 128 / 255, about 0.502, has no exact float, hence the small tolerance.
  EXPECT_NEAR(sprite.material->tint().r, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(sprite.material->color("glow"), (engine::Color{2, 1.5f, 0, 1}));
  EXPECT_EQ(sprite.material->vector("sun"), (engine::Vec4{1, 2, 0, 0}));
  // A name the material lacks gives an empty optional, so callers can tell it from a stored black.
  EXPECT_EQ(sprite.material->color("none"), std::nullopt);

  // A change made through one renderer's material is what the other draws.
  sprite.material->setColor(engine::Material::kTint, {0, 0, 1, 1});
  EXPECT_EQ(shape.material->tint(), (engine::Color{0, 0, 1, 1}));
  // The expected colour is the product channel by channel: {1, 1, 1, 0.5} by {0, 0, 1, 1} keeps
  // the caller's half alpha.
  EXPECT_EQ(engine::tinted({1, 1, 1, 0.5f}, shape.material.get()), (engine::Color{0, 0, 1, 0.5f}));
}

TEST(MaterialTest, ABrokenMaterialNamesItsFileAndMember) {
  test::MediaRunner runner;
  try {
    runner.world().resources().load<engine::Material>("render/Materials/Broken");
    FAIL() << "loaded";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("render/Materials/Broken: colors.tint: expected a colour"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
