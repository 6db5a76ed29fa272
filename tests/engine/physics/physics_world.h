/*
 * Gives the physics tests a headless runner whose world can create physics components, with short
 * ways to reach the physics system and to place boxes and circles. The constructor registers the
 * types first, so box and circle can add colliders at once. Objects belong to the world, and the
 * returned references are of use only while the runner lives.
 */
#pragma once

// A headless world that knows the physics components, for the physics tests.

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody_2d.h"
#include "support/recorder.h"

namespace test {

struct PhysicsRunner : engine::HeadlessRunner {
  PhysicsRunner() : engine::HeadlessRunner(quietOptions()) {
    // Tolerant of an engine that already registers them.
    if (!world().registry().find("Rigidbody2D")) engine::registerPhysicsTypes(world().registry());
  }
  engine::PhysicsSystem& physics() { return engine::PhysicsSystem::of(world()); }

  engine::BoxCollider2D& box(const char* name, engine::Vec3 at, engine::Vec2 size,
                             engine::SceneObject* parent = nullptr) {
    // The position is set after the parent is attached and is a world position; a test that wants
    // a place relative to the parent calls setLocalPosition afterwards.
    engine::SceneObject& o = world().createObject(name, parent);
    o.setPosition(at);
    auto& c = o.addComponent<engine::BoxCollider2D>();
    c.size = size;
    return c;
  }
  engine::CircleCollider2D& circle(const char* name, engine::Vec3 at, float radius,
                                   engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = world().createObject(name, parent);
    o.setPosition(at);
    auto& c = o.addComponent<engine::CircleCollider2D>();
    c.radius = radius;
    return c;
  }
};

}  // namespace test
