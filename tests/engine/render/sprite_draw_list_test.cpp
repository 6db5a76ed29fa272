/*
 * Builds small scenes of sprite renderers and checks which of them are drawn, in what order, and
 * which one lies under a point. The fixture's add gives each renderer the same box sprite with a
 * chosen layer and order, and tests then move, turn, hide or flip it. Drawing order and point
 * queries must agree: what is drawn last is hit first.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/media_world.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace {

using engine::SceneObject;
using engine::SpriteRenderer;
using engine::Vec3;

std::vector<std::string> names(const std::vector<engine::DrawItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    out.push_back(item.renderer->object().name());
  return out;
}

class SpriteDrawListTest : public ::testing::Test {
 protected:
  test::MediaRunner runner;
  // Members initialise in declaration order, so the runner must stand before the world reference,
  // and the world before the sprite loaded from it.
  engine::World& world = runner.world();
  std::shared_ptr<const engine::Sprite> box = world.resources().load<engine::Sprite>("anim/Sprites/box");

  SpriteRenderer& add(const std::string& name, int layer, int order, SceneObject* parent = nullptr) {
    auto& r = world.createObject(name, parent).addComponent<SpriteRenderer>();
    r.sprite = box;
    r.sortingLayer = layer;
    r.sortingOrder = order;
    return r;
  }
};

TEST_F(SpriteDrawListTest, SortsByLayerThenOrderThenHierarchy) {
  SpriteRenderer& back = add("Back", -1, 5);
  SpriteRenderer& parent = add("Parent", 0, 0);
  add("Child", 0, 0, &parent.object());
  add("Front", 2, -3);
  add("Late", 0, 1);
  add("Sibling", 0, 0);
  // Four ways to be left out of the list: disabled, on an inactive object, fully transparent, or
  // without a sprite. None of these names appears in the expected order.
  add("Hidden", 0, 0).setEnabled(false);
  add("Inactive", 0, 0).object().setActive(false);
  add("Clear", 0, 0).color.a = 0;
  add("Blank", 0, 0).sprite = nullptr;

  back.object().setPosition({1, 2, 0});
  back.object().setRotation(30);
  back.object().setLocalScale({2, 3, 1});
  std::vector<std::string> expected = {"Back", "Parent", "Child", "Sibling", "Late", "Front"};
  for (int i = 0; i < 20; ++i)  // enough equal keys for a sort that is not stable to mix them
    expected.push_back(add("Crowd" + std::to_string(i), 3, 0).object().name());
  const auto items = engine::collectDrawList(world);
  EXPECT_EQ(names(items), expected);
  EXPECT_EQ(items[0].position, (Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(items[0].rotation, 30);
  EXPECT_EQ(items[0].scale, (Vec3{2, 3, 1}));
}

TEST_F(SpriteDrawListTest, PointQueryReportsTheSpriteOnTop) {
  SpriteRenderer& low = add("Low", 0, 0);  // 2 x 1 units about the origin
  SpriteRenderer& high = add("High", 0, 1);
  high.object().setPosition({1.5f, 0, 0});
  SpriteRenderer& turned = add("Turned", 1, 0);
  turned.object().setPosition({-5, 0, 0});
  turned.object().setRotation(90);  // now 1 wide and 2 tall

  struct Row {
    Vec3 point;
    const char* expected;  // nullptr: nothing there
  };
  // High spans x 0.5 to 2.5, so both boxes cover (0.75, 0.25) and the higher order wins. Turned
  // spans x -5.5 to -4.5 after rotation, so -5.9 misses, though an unrotated box would reach -6.
  const Row rows[] = {
      {{0, 0, 0}, "Low"},      {{0.75f, 0.25f, 0}, "High"}, {{2.4f, 0, 0}, "High"},
      {{0, 0.6f, 0}, nullptr}, {{-5, 0.9f, 0}, "Turned"},   {{-5.9f, 0, 0}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.point.x << ", " << row.point.y);
    const SpriteRenderer* hit = engine::spriteAt(world, row.point);
    EXPECT_EQ(hit ? hit->object().name() : "(none)", row.expected ? row.expected : "(none)");
  }
  high.setEnabled(false);
  EXPECT_EQ(engine::spriteAt(world, {0.75f, 0.25f, 0}), &low);
}

TEST_F(SpriteDrawListTest, FlipsMirrorAboutThePivot) {
  // The loaded sprite is shared and const, so the pivot is changed on a copy.
  auto corner = std::make_shared<engine::Sprite>(*box);
  corner->pivot = {0, 0};  // the sprite lies up and to the right of its object
  SpriteRenderer& r = add("Corner", 0, 0);
  r.sprite = corner;
  // From a corner pivot the box covers x 0 to 2 and y 0 to 1. flipX moves it to x -2 to 0, and
  // flipY then to y -1 to 0.
  EXPECT_TRUE(r.contains({1.5f, 0.5f, 0}));
  r.flipX = true;
  EXPECT_FALSE(r.contains({1.5f, 0.5f, 0}));
  EXPECT_TRUE(r.contains({-1.5f, 0.5f, 0}));
  r.flipY = true;
  EXPECT_TRUE(r.contains({-1.5f, -0.5f, 0}));
}

}  // namespace
