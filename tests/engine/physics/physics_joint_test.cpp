/*
 * Hangs bodies on hinge and distance joints, slides and bounces crates on floors of different
 * materials, and checks the naming of physics layers. The joint tests share one pattern: a static
 * pin, a dynamic bob whose joint names the pin as connectedBody, then simulated time, after which
 * the distance between the two shows whether the joint held. A joint's connection is examined
 * after time has run, since the tests expect it to exist by then. The layer test needs no world.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/joint_2d.h"
#include "engine/physics/physics_layers.h"
#include "physics/physics_world.h"

namespace {

using engine::Rigidbody2D;
using engine::SceneObject;
using engine::Vec2;

Rigidbody2D& link(test::PhysicsRunner& runner, const char* name, engine::Vec3 at, engine::BodyType type) {
  engine::CircleCollider2D& c = runner.circle(name, at, 0.2f);
  auto& body = c.object().addComponent<Rigidbody2D>();
  body.bodyType = type;
  return body;
}

// Measured in the xy plane, so a difference in z does not count.
float distance(const SceneObject& a, const SceneObject& b) {
  return (a.position().xy() - b.position().xy()).length();
}

TEST(PhysicsJointTest, AHingeHoldsAHangingBodyAtItsAnchor) {
  test::PhysicsRunner runner;
  Rigidbody2D& pin = link(runner, "Pin", {0, 5, 0}, engine::BodyType::Static);
  Rigidbody2D& bob = link(runner, "Bob", {1, 5, 0}, engine::BodyType::Dynamic);
  auto& hinge = bob.object().addComponent<engine::HingeJoint2D>();
  hinge.connectedBody = &pin;
  // The bob stands at x = 1, so -1 in its own frame is x = 0 in the world, where the pin is.
  hinge.anchor = {-1, 0};  // the pin's centre, seen from the bob

  runner.runFor(2);
  EXPECT_TRUE(hinge.isConnected());
  // It swings on a circle of radius 1 about the pin instead of falling away.
  EXPECT_NEAR(distance(pin.object(), bob.object()), 1, 0.02f);
  EXPECT_LT(bob.object().position().y, 5);
}

TEST(PhysicsJointTest, BodiesWithoutCollidersHangOnTheirJoints) {
  test::PhysicsRunner runner;
  Rigidbody2D& pin = link(runner, "Pin", {0, 5, 0}, engine::BodyType::Static);
  // Built by hand because link would add a circle, and this body must have no collider.
  SceneObject& bare = runner.world().createObject("Bare");
  bare.setPosition({1, 5, 0});
  auto& bob = bare.addComponent<Rigidbody2D>();
  bob.mass = 0.1f;
  auto& hinge = bare.addComponent<engine::HingeJoint2D>();
  hinge.connectedBody = &pin;
  hinge.anchor = {-1, 0};
  float lowest = bare.position().y;
  for (int i = 0; i < 60; ++i) {
    runner.step();
    lowest = std::min(lowest, bare.position().y);
    // Checked on each frame, not just at the end, so a joint that gives way for a moment fails as
    // well.
    ASSERT_NEAR(distance(pin.object(), bare), 1, 0.02f);
  }
  // The lowest point of the swing is y = 4. The margin of 0.1 allows for frames that fall on
  // either side of it.
  EXPECT_LT(lowest, 4.1f);  // it swings through the bottom, not frozen where it was put
}

TEST(PhysicsJointTest, ADistanceJointKeepsItsMeasuredLengthAndLetsGoWhenABodyIsDestroyed) {
  test::PhysicsRunner runner;
  Rigidbody2D& pin = link(runner, "Pin", {0, 5, 0}, engine::BodyType::Static);
  Rigidbody2D& bob = link(runner, "Bob", {0, 3, 0}, engine::BodyType::Dynamic);
  // A sideways push makes the bob swing, so the rod has to hold against motion and not only
  // against weight.
  bob.setVelocity({3, 0});
  // The length is left unset: it has to come from the placement, 5 - 3 = 2.
  auto& rod = bob.object().addComponent<engine::DistanceJoint2D>();
  rod.connectedBody = &pin;

  runner.runFor(1);
  EXPECT_NEAR(rod.distance, 2, 1e-4f);  // taken from the placement when made
  EXPECT_NEAR(distance(pin.object(), bob.object()), 2, 0.03f);

  pin.object().destroy();
  // The bob is near y = 3 when the pin goes, and a second of free fall covers about 5 units, so it
  // ends below 0.
  runner.runFor(1);  // no freed joint is touched: the bob falls freely
  EXPECT_FALSE(rod.isConnected());
  EXPECT_LT(bob.object().position().y, 0);
}

TEST(PhysicsJointTest, AJointOffWhileDisabledIsMadeAgainWhenEnabled) {
  test::PhysicsRunner runner;
  Rigidbody2D& pin = link(runner, "Pin", {0, 5, 0}, engine::BodyType::Static);
  Rigidbody2D& bob = link(runner, "Bob", {0, 4, 0}, engine::BodyType::Dynamic);
  auto& rod = bob.object().addComponent<engine::DistanceJoint2D>();
  rod.connectedBody = &pin;
  runner.runFor(0.1f);
  ASSERT_TRUE(rod.isConnected());
  rod.setEnabled(false);
  // Disabling cuts the joint at once, with no step in between.
  EXPECT_FALSE(rod.isConnected());
  runner.runFor(0.5f);
  // Half a second of fall takes the bob from 4 to about 2.8. A joint still at work would have held
  // it at 4.
  EXPECT_LT(bob.object().position().y, 3.5f);
  rod.setEnabled(true);
  runner.runFor(0.02f);
  EXPECT_TRUE(rod.isConnected());
}

TEST(PhysicsJointTest, FrictionAndBouncinessChangeHowABodyMeetsTheFloor) {
  struct Row {
    const char* label;
    float friction, bounciness;
    bool slides, bounces;
  };
  const Row rows[] = {
      {"grippy floor stops the slide", 1, 0, false, false},
      {"ice lets it slide", 0, 0, true, false},
      {"rubber throws it back up", 0.4f, 1, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    test::PhysicsRunner runner;
    engine::BoxCollider2D& floor = runner.box("Floor", {0, -0.5f, 0}, {40, 1});
    floor.friction = row.friction;
    floor.bounciness = row.bounciness;
    engine::BoxCollider2D& crate = runner.box("Crate", {0, 1, 0}, {1, 1});
    // Crate and floor get equal values, so the outcome does not depend on which of the two
    // surfaces prevails when they meet.
    crate.friction = row.friction;
    crate.bounciness = row.bounciness;
    auto& body = crate.object().addComponent<Rigidbody2D>();
    // Without this, friction at the lower edge could tip the crate over, and its height would no
    // longer tell a bounce from a tumble.
    body.fixedRotation = true;
    body.setVelocity({4, 0});
    // Height counts only after the first touch: the crate starts at y = 1, already above the 0.8
    // that marks a bounce.
    float highest = -1;
    bool landed = false;
    for (int i = 0; i < 90; ++i) {
      runner.step();
      if (crate.isTouchingLayers()) landed = true;
      if (landed) highest = std::max(highest, crate.object().position().y);
    }
    // The start speed is 4. Ice keeps it, while friction brings it under 3 in the other two rows.
    EXPECT_EQ(body.velocity().x > 3, row.slides);
    // A crate at rest has its centre at 0.5, so rising past 0.8 after landing means it was thrown
    // back up.
    EXPECT_EQ(highest > 0.8f, row.bounces);
  }
}

TEST(PhysicsLayersTest, NamesMakeMasksAndMoveWhenTakenAgain) {
  engine::PhysicsLayers layers;
  layers.setName(8, "Ground Soft");
  layers.setName(9, "Ground Hard");
  // Layer masks have 32 bits, so 40 is no layer: the name is dropped and looking it up gives -1.
  layers.setName(40, "Nowhere");
  EXPECT_EQ(layers.layer("Ground Soft"), 8);
  EXPECT_EQ(layers.layer("Nowhere"), -1);
  // An unknown name adds no bit, so the result is 256 + 512 = 768.
  EXPECT_EQ(layers.mask({"Ground Soft", "Ground Hard", "Missing"}), (1u << 8) | (1u << 9));
  EXPECT_EQ(layers.mask({}), 0u);
  layers.setName(3, "Ground Hard");  // a name belongs to one layer only
  EXPECT_EQ(layers.layer("Ground Hard"), 3);
  EXPECT_EQ(layers.name(9), "");
  EXPECT_EQ(layers.mask({"Ground Hard"}), 1u << 3);
  // Layers without a name read back as empty text, yet looking up empty text must not find one of
  // them.
  EXPECT_EQ(layers.layer(""), -1);
}

}  // namespace
