/*
 * Drops and pushes crates in a headless physics world and checks where the simulation leaves them.
 * Each test builds its own runner, places floors and crates through it, lets simulated time pass
 * with runFor or step, and then reads position, velocity and contacts back from the scene object,
 * the body and the collider. Expected numbers come from free fall at 9.81 with 50 fixed steps a
 * second, so a change of gravity or step length shifts them.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "physics/physics_world.h"

namespace {

using engine::BodyType;
using engine::Rigidbody2D;
using engine::SceneObject;
using engine::Vec2;

// Plain pointers to parts of an object that lives in the runner's world, so a Faller is of use
// only while that runner exists.
struct Faller {
  SceneObject* object;
  Rigidbody2D* body;
  engine::BoxCollider2D* collider;
};

// The crate is a 1 by 1 box, so it rests with its centre 0.5 above a surface. The body type is
// left at its default, and the falling tests count on that being dynamic.
Faller dropCrate(test::PhysicsRunner& runner, engine::Vec3 at) {
  engine::BoxCollider2D& c = runner.box("Crate", at, {1, 1});
  auto& body = c.object().addComponent<Rigidbody2D>();
  return {&c.object(), &body, &c};
}

TEST(PhysicsBodyTest, AFallingBodyLandsOnAStaticFloorAndStops) {
  test::PhysicsRunner runner;
  // Centred at -0.5 with height 1, the floor has its top at y = 0.
  engine::BoxCollider2D& floor = runner.box("Floor", {0, -0.5f, 0}, {20, 1});
  const Faller crate = dropCrate(runner, {0, 3, 0});
  crate.object->setRotation(0);

  // In 0.3 s the crate falls less than half a unit, so its lower edge is still about 2 above the
  // floor and it can touch nothing yet.
  runner.runFor(0.3f);
  EXPECT_LT(crate.object->position().y, 3);
  EXPECT_LT(crate.body->velocity().y, -1);
  EXPECT_FALSE(crate.collider->isTouchingLayers());

  runner.runFor(3);
  // Resting on the floor's top (y = 0) by its half height, within Box2D's contact slop.
  EXPECT_NEAR(crate.object->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate.object->position().x, 0, 1e-3f);
  EXPECT_NEAR(crate.object->rotation(), 0, 0.1f);
  EXPECT_NEAR(crate.body->velocity().length(), 0, 1e-3f);
  EXPECT_TRUE(crate.collider->isTouching(floor));
  // The floor was left on layer 0, so only a mask with bit 0 finds the contact; bit 8 names a
  // layer that nothing here is on.
  EXPECT_TRUE(crate.collider->isTouchingLayers(1u << 0));
  EXPECT_FALSE(crate.collider->isTouchingLayers(1u << 8));
}

TEST(PhysicsBodyTest, BodyTypesGravityScaleAndTheLayerMatrixDecideWhatMoves) {
  struct Row {
    const char* label;
    BodyType type;
    float gravityScale;
    Vec2 velocity;
    bool floorIgnoresLayer;
    float expectY;  // after 1 s from y = 3
    float expectX;
  };
  // The kinematic row keeps a gravity scale of 1 to show that gravity passes it by: it moves 2
  // units in x during the second and stays at y = 3.
  const Row rows[] = {
      {"dynamic lands", BodyType::Dynamic, 1, {0, 0}, false, 0.5f, 0},
      {"no gravity stays", BodyType::Dynamic, 0, {0, 0}, false, 3, 0},
      {"kinematic keeps its velocity", BodyType::Kinematic, 1, {2, 0}, false, 3, 2},
      {"static stays", BodyType::Static, 1, {0, 0}, false, 3, 0},
      {"an ignored layer falls through", BodyType::Dynamic, 1, {0, 0}, true, -2.003f, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    test::PhysicsRunner runner;
    engine::BoxCollider2D& floor = runner.box("Floor", {0, -0.5f, 0}, {20, 1});
    floor.object().setLayer(8);
    // The pair is switched off as (8, 0) and read back in both orders, because the matrix must be
    // symmetric.
    if (row.floorIgnoresLayer) runner.physics().setLayerCollision(8, 0, false);
    EXPECT_EQ(runner.physics().layersCollide(0, 8), !row.floorIgnoresLayer);
    EXPECT_EQ(runner.physics().layersCollide(8, 0), !row.floorIgnoresLayer);
    const Faller crate = dropCrate(runner, {0, 3, 0});
    crate.body->bodyType = row.type;
    crate.body->gravityScale = row.gravityScale;
    crate.body->setVelocity(row.velocity);
    runner.runFor(1);
    // 50 fixed steps of free fall from 3: Box2D's integration gives 3 - 9.81 * 0.02^2 * 50 * 51 / 2.
    EXPECT_NEAR(crate.object->position().y, row.expectY, 0.05f);
    EXPECT_NEAR(crate.object->position().x, row.expectX, 0.05f);
  }
}

TEST(PhysicsBodyTest, ARestingBodyFallsWhenItsFloorGoesAway) {
  struct Row {
    const char* label;
    std::function<void(test::PhysicsRunner&, engine::BoxCollider2D& floor)> takeAway;
  };
  // Each row removes the support by another route, and each route has to wake the sleeping crate
  // by itself.
  const Row rows[] = {
      {"floor disabled", [](test::PhysicsRunner&, engine::BoxCollider2D& floor) { floor.setEnabled(false); }},
      {"floor deactivated",
       [](test::PhysicsRunner&, engine::BoxCollider2D& floor) { floor.object().setActive(false); }},
      {"floor moved",
       [](test::PhysicsRunner&, engine::BoxCollider2D& floor) {
         // The floor is 20 wide, so at x = 30 it spans 20 to 40 and is clear of the crate at 0.
         floor.object().setPosition({30, 0, 0});
       }},
      {"floor layer ignored",
       [](test::PhysicsRunner& r, engine::BoxCollider2D&) { r.physics().setLayerCollision(0, 0, false); }},
      {"floor moved to an ignored layer",
       [](test::PhysicsRunner& r, engine::BoxCollider2D& floor) {
         // This pair alone changes nothing while the floor is on layer 0; the support goes only
         // when the floor changes layer on the next line.
         r.physics().setLayerCollision(0, 4, false);
         floor.object().setLayer(4);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    test::PhysicsRunner runner;
    engine::BoxCollider2D& floor = runner.box("Floor", {0, -0.5f, 0}, {20, 1});
    const Faller crate = dropCrate(runner, {0, 1, 0});
    runner.runFor(3);
    ASSERT_NEAR(crate.object->position().y, 0.5f, 0.02f);
    // Sleep is the precondition that matters: Box2D does not move a sleeping body, so a crate that
    // nobody wakes would hang in the air.
    ASSERT_FALSE(crate.body->isAwake());  // asleep on the floor
    row.takeAway(runner, floor);
    // Half a second of free fall covers about 1.25 units, which takes the crate from 0.5 to about
    // -0.75, below the limit.
    runner.runFor(0.5f);
    EXPECT_LT(crate.object->position().y, -0.5f);
  }
}

TEST(PhysicsBodyTest, MovingTheObjectByHandTeleportsTheBodyAndChildCollidersFollow) {
  test::PhysicsRunner runner;
  const Faller crate = dropCrate(runner, {0, 0, 0});
  crate.body->gravityScale = 0;
  // The handle has no body of its own; it is a child of the crate and has to travel with the
  // crate's body.
  engine::BoxCollider2D& handle = runner.box("Handle", {0, 0, 0}, {0.2f, 0.2f}, crate.object);
  handle.object().setLocalPosition({2, 0, 0});
  crate.body->setVelocity({1, 0});
  runner.runFor(1);
  EXPECT_NEAR(crate.object->position().x, 1, 0.02f);
  // The crate has moved to about x = 1, so the handle, 2 further on, covers 2.9 to 3.1.
  EXPECT_EQ(runner.physics().overlapPointFirst({3, 0}), &handle);

  // Placing the object by hand must move the body too, or the next step would write the old place
  // back. The velocity survives the jump, which is why x ends at 10.02 and not 10.
  crate.object->setPosition({10, 10, 0});
  runner.step(2);                                                  // one fixed step
  EXPECT_NEAR(crate.object->position().x, 10 + 1.0f / 50, 0.01f);  // one fixed step at 1 unit/s
  EXPECT_NEAR(crate.object->position().y, 10, 1e-4f);
  EXPECT_EQ(runner.physics().overlapPointFirst({12, 10}), &handle);
}

TEST(PhysicsBodyTest, MassImpulsesAndMovesChangeVelocities) {
  test::PhysicsRunner runner;
  const Faller light = dropCrate(runner, {0, 0, 0});
  const Faller heavy = dropCrate(runner, {5, 0, 0});
  for (const Faller* f : {&light, &heavy})
    f->body->gravityScale = 0;
  heavy.body->mass = 4;
  runner.step();
  light.body->addImpulse({2, 0});
  heavy.body->addImpulse({2, 0});
  EXPECT_NEAR(light.body->velocity().x, 2, 1e-4f);
  // An impulse changes velocity by impulse over mass, 2 / 4 = 0.5 here and 2 / 1 for the light
  // crate with its default mass. Both are read with no step in between.
  EXPECT_NEAR(heavy.body->velocity().x, 0.5f, 1e-4f);

  const Faller tail = dropCrate(runner, {0, 10, 0});
  tail.body->bodyType = BodyType::Kinematic;
  runner.step();
  // Both moves are requested before one step and must both arrive in it.
  tail.body->movePosition({1, 10});
  tail.body->moveRotation(90);
  runner.step();
  EXPECT_NEAR(tail.object->position().x, 1, 1e-4f);
  EXPECT_NEAR(tail.object->rotation(), 90, 1e-2f);
  EXPECT_NEAR(tail.body->velocity().x, 0, 1e-6f);  // the move lasts one step
}

}  // namespace
