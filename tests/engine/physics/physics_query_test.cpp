/*
 * Asks the physics world which colliders lie under a point or along a ray, and checks the answers
 * against geometry worked out by hand. Scenes are built through the runner; queries go through
 * physics() or the collider's own overlapPoint. Several tests change a position, scale, layer or
 * enabled state and query again without a step, because a query has to see the scene as it is now.
 * The last test reads components from a JSON template and checks their fields.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/prototype.h"
#include "physics/physics_world.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Keeps the order of the query result, so comparing the names also checks which collider is on
// top.
std::vector<std::string> names(const std::vector<Collider2D*>& colliders) {
  std::vector<std::string> out;
  for (const Collider2D* c : colliders)
    out.push_back(c->object().name());
  return out;
}

// Each row puts a collider on a child that has its own shift and 15 degree turn, under a parent
// with a further transform. Points just inside and just outside the shape are then tested in the
// world.
TEST(PhysicsQueryTest, PointsInsideAndOutsideShapesUnderAMovedTurnedScaledParent) {
  struct Row {
    const char* label;
    Vec3 parentAt;
    float parentTurn;
    Vec3 parentScale;
    bool circle;
    Vec2 offset;
  };
  const Row rows[] = {
      {"plain box", {0, 0, 0}, 0, {1, 1, 1}, false, {0, 0}},
      {"box with offset", {0, 0, 0}, 0, {1, 1, 1}, false, {0.7f, -0.3f}},
      {"box under a parent", {10, -4, 0}, 90, {2, 2, 1}, false, {0.5f, 0.25f}},
      {"box under a flipped parent", {-3, 2, 0}, 30, {-1.5f, 1.5f, 1}, false, {0.4f, 0}},
      {"plain circle", {0, 0, 0}, 0, {1, 1, 1}, true, {0, 0}},
      {"circle under a parent", {5, 5, 0}, 45, {3, 3, 1}, true, {-0.5f, 0.2f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    test::PhysicsRunner runner;
    SceneObject& parent = runner.world().createObject("Parent");
    parent.setPosition(row.parentAt);
    parent.setRotation(row.parentTurn);
    // A negative x scale mirrors the child, which turns its rotation and offset the other way
    // round. The collider shape must follow the same mirroring as transformPoint.
    parent.setLocalScale(row.parentScale);
    SceneObject& item = runner.world().createObject("Item", &parent);
    item.setLocalPosition({1, 0.5f, 0});
    item.setLocalRotation(15);
    Collider2D* c = nullptr;
    // Half the collider's extent on each axis, which turns the unit points below into local
    // distances.
    Vec2 half;
    if (row.circle) {
      auto& circle = item.addComponent<CircleCollider2D>();
      circle.radius = 0.6f;
      half = {0.6f, 0.6f};
      c = &circle;
    } else {
      auto& box = item.addComponent<BoxCollider2D>();
      box.size = {1.2f, 0.8f};
      half = {0.6f, 0.4f};
      c = &box;
    }
    c->offset = row.offset;
    runner.step();
    // Points in the collider's own frame, carried into the world by the object's transform. A circle holds
    // the points at 0.7 of its radius on the axes, not the box corners.
    const float in = row.circle ? 0.7f : 0.9f;
    const Vec2 inside[] = {{0, 0}, {in, 0}, {-in, 0}, {0, in}, {0, -in}};
    // 1 is the edge of the shape in these units, so 1.1 lies just past it.
    const Vec2 outside[] = {{1.1f, 0}, {-1.1f, 0}, {0, 1.1f}, {0, -1.1f}, {1.1f, 1.1f}};
    // Offset and half size are applied in local space and the object's transform last. For the box
    // with offset, the unit point (0.9, 0) becomes (0.7 + 0.9 * 0.6, -0.3) = (1.24, -0.3) before
    // the transform.
    auto world = [&](Vec2 unit) {
      return item.transformPoint({row.offset.x + unit.x * half.x, row.offset.y + unit.y * half.y, 0}).xy();
    };
    for (Vec2 p : inside) {
      EXPECT_EQ(runner.physics().overlapPointFirst(world(p)), c) << p.x << ", " << p.y;
      // The collider's own test has to agree with the search through the whole world.
      EXPECT_TRUE(c->overlapPoint(world(p)));
    }
    for (Vec2 p : outside) {
      EXPECT_EQ(runner.physics().overlapPointFirst(world(p)), nullptr) << p.x << ", " << p.y;
      EXPECT_FALSE(c->overlapPoint(world(p)));
    }
  }
}

TEST(PhysicsQueryTest, AMovedColliderIsFoundWhereItNowIs) {
  test::PhysicsRunner runner;
  BoxCollider2D& box = runner.box("Crate", {0, 0, 0}, {1, 1});
  runner.step();
  box.object().setPosition({5, 0, 0});
  // Before any step: the query itself brings the shape up to date.
  EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}), nullptr);
  EXPECT_EQ(runner.physics().overlapPointFirst({5, 0}), &box);
  box.object().setLocalScale({4, 1, 1});
  // Four times as wide, the box around x = 5 covers 3 to 7. At its old width it would have ended
  // at 5.5.
  EXPECT_EQ(runner.physics().overlapPointFirst({6.9f, 0}), &box);
}

TEST(PhysicsQueryTest, OverlappingCollidersComeOnTopFirst) {
  test::PhysicsRunner runner;
  BoxCollider2D& back = runner.box("Back", {0, 0, 0}, {4, 4});
  CircleCollider2D& middle = runner.circle("Middle", {0.5f, 0, 0}, 1);
  // Made after Middle but as a child of Back, so in the hierarchy it comes before Middle. This
  // separates hierarchy order from order of creation.
  BoxCollider2D& front = runner.box("Front", {0, 0, 0}, {1, 1}, &back.object());
  runner.box("Elsewhere", {9, 9, 0}, {1, 1});

  // Default: later in the hierarchy is on top (a child after its parent, a later root after an earlier one).
  EXPECT_EQ(names(runner.physics().overlapPoint({0.1f, 0})),
            (std::vector<std::string>{"Middle", "Front", "Back"}));
  // Back reaches 2 from the centre; the other two shapes end well before this corner.
  EXPECT_EQ(names(runner.physics().overlapPoint({1.8f, 1.8f})), (std::vector<std::string>{"Back"}));
  EXPECT_TRUE(runner.physics().overlapPoint({20, 20}).empty());

  // The game's own draw order; equal keys fall back to the hierarchy.
  runner.physics().drawOrder = [&](const engine::Component& c) -> long long { return &c == &back ? 5 : 0; };
  // The larger key is on top, so Back with 5 leads. Middle and Front both have 0 and keep their
  // hierarchy order.
  EXPECT_EQ(names(runner.physics().overlapPoint({0.1f, 0})),
            (std::vector<std::string>{"Back", "Middle", "Front"}));
  EXPECT_EQ(runner.physics().overlapPointFirst({0.1f, 0}), &back);
  (void)middle;
  (void)front;
}

TEST(PhysicsQueryTest, DisabledInactiveAndMaskedCollidersAreNotFound) {
  test::PhysicsRunner runner;
  BoxCollider2D& box = runner.box("Box", {0, 0, 0}, {1, 1});
  runner.step();
  ASSERT_EQ(runner.physics().overlapPointFirst({0, 0}), &box);

  box.setEnabled(false);
  EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}), nullptr);
  EXPECT_FALSE(box.overlapPoint({0, 0}));
  box.setEnabled(true);
  // Enabling again needs no step before the collider can be found.
  EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}), &box);

  box.object().setActive(false);
  runner.step();
  EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}), nullptr);
  box.object().setActive(true);
  EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}), &box);

  box.object().setLayer(5);
  struct Row {
    std::uint32_t mask;
    bool found;
  };
  // The box is on layer 5. Bits 4 and 6 are its neighbours, which would catch a mask shifted by
  // one, and an empty mask matches nothing.
  for (const Row& row :
       {Row{engine::kAllLayers, true}, Row{1u << 5, true}, Row{1u << 4 | 1u << 6, false}, Row{0, false}}) {
    EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}, row.mask) == &box, row.found) << row.mask;
  }

  box.isTrigger = true;
  // A trigger is an ordinary hit for queries until this switch is turned off.
  runner.physics().queriesHitTriggers = false;
  EXPECT_EQ(runner.physics().overlapPointFirst({0, 0}), nullptr);
}

TEST(PhysicsQueryTest, RaycastFindsTheNearestColliderOnTheMask) {
  test::PhysicsRunner runner;
  BoxCollider2D& floor = runner.box("Floor", {0, -2, 0}, {10, 1});
  BoxCollider2D& ledge = runner.box("Ledge", {0, 0, 0}, {1, 0.2f});
  ledge.object().setLayer(3);
  // The rays that start at (0, 2) begin inside this box, and no row expects it as a hit: a ray
  // does not report the collider it starts in.
  BoxCollider2D& body = runner.box("Body", {0, 2, 0}, {1, 1});

  struct Row {
    const char* label;
    Vec2 from, direction;
    float distance;
    std::uint32_t mask;
    // Null means that the ray must hit nothing.
    const Collider2D* hit;
    Vec2 point, normal;
  };
  // The ledge's top is at 0.1, which is 1.9 below the start, so a reach of 1.5 falls short. The
  // direction (0, -5) with a reach of 10 checks that a direction's length does not disturb the
  // result, and a zero direction gives no hit.
  const Row rows[] = {
      {"nearest first", {0, 2}, {0, -1}, 10, engine::kAllLayers, &ledge, {0, 0.1f}, {0, 1}},
      {"masked ledge", {0, 2}, {0, -5}, 10, ~(1u << 3), &floor, {0, -1.5f}, {0, 1}},
      {"too short", {0, 2}, {0, -1}, 1.5f, engine::kAllLayers, nullptr, {}, {}},
      {"sideways", {-8, -2}, {1, 0}, 100, engine::kAllLayers, &floor, {-5, -2}, {-1, 0}},
      {"missing", {0, 2}, {1, 1}, 50, engine::kAllLayers, nullptr, {}, {}},
      {"no direction", {0, 2}, {0, 0}, 10, engine::kAllLayers, nullptr, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const auto hit = runner.physics().raycast(row.from, row.direction, row.distance, row.mask);
    ASSERT_EQ(hit.has_value(), row.hit != nullptr);
    // The line above has already confirmed that a miss was expected, and a miss has no details to
    // compare.
    if (!hit) continue;
    EXPECT_EQ(hit->collider, row.hit);
    EXPECT_NEAR(hit->point.x, row.point.x, 1e-4f);
    EXPECT_NEAR(hit->point.y, row.point.y, 1e-4f);
    EXPECT_NEAR(hit->normal.x, row.normal.x, 1e-4f);
    EXPECT_NEAR(hit->normal.y, row.normal.y, 1e-4f);
    // The distance is in world units from the start, not a fraction of the reach: the masked row
    // gives 2 + 1.5 = 3.5.
    EXPECT_NEAR(hit->distance, (hit->point - row.from).length(), 1e-4f);
  }
  (void)body;
}

TEST(PhysicsQueryTest, TemplatesSetTheColliderAndBodyFields) {
  test::PhysicsRunner runner;
  const auto prototype =
      engine::Prototype::read(nlohmann::json::parse(R"({
    "name": "Ball", "layer": 7,
    "components": [
      {"component": "Rigidbody2D", "bodyType": "Kinematic", "mass": 2, "gravityScale": 0.5,
       "fixedRotation": true},
      {"component": "CircleCollider2D", "radius": 0.25, "offset": [0.1, 0.2], "isTrigger": true},
      {"component": "BoxCollider2D", "size": [2, 3]}
    ]})"),
                              "Templates/Ball", runner.world().registry(), runner.world().resources());
  SceneObject& ball = runner.world().instantiate(*prototype);
  const auto& body = *ball.getComponent<engine::Rigidbody2D>();
  EXPECT_EQ(body.bodyType, engine::BodyType::Kinematic);
  EXPECT_FLOAT_EQ(body.mass, 2);
  EXPECT_FLOAT_EQ(body.gravityScale, 0.5f);
  EXPECT_TRUE(body.fixedRotation);
  const auto& circle = *ball.getComponent<CircleCollider2D>();
  EXPECT_FLOAT_EQ(circle.radius, 0.25f);
  EXPECT_EQ(circle.offset, (Vec2{0.1f, 0.2f}));
  EXPECT_TRUE(circle.isTrigger);
  EXPECT_EQ(ball.getComponent<BoxCollider2D>()->size, (Vec2{2, 3}));
  // The collider finds the body on its own object straight after instantiation, before any step.
  EXPECT_EQ(circle.attachedRigidbody(), &body);
}

}  // namespace
