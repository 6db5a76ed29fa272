#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/math/math.h"

namespace engine {

class Collider2D;
class Component;
class Joint2D;
class Rigidbody2D;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Box2D works in metres and is tuned for bodies of 0.1 to 10 m. A world unit (100 pixels) is about the size
// of a hand-held item, so one unit is one metre and speeds, forces and gravity read the same in both.
inline constexpr float kMetresPerUnit = 1.0f;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // valid until objects are destroyed at the end of the frame
  Vec2 point;                      // world units
  Vec2 normal;                     // unit length, pointing out of the hit collider
  float distance = 0;              // world units from the ray's start
};

// The 2D physics of one world, over Box2D. Made and added to the frame by the first collider or rigid body,
// so that nothing needs wiring. Each fixed step it takes the objects' transforms, steps, writes the moving
// bodies back to their objects and then delivers the trigger contacts that the step found: enter and exit as
// they happened, then stay for every pair still touching. A collider that is disabled, deactivated or
// destroyed leaves its contacts at once, with exit calls, outside any step.
class PhysicsSystem final : public FrameSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  static PhysicsSystem& of(World& world);
  static PhysicsSystem* find(const World& world);

  Vec2 gravity() const;  // world units per second squared; default (0, -9.81)
  void setGravity(Vec2 unitsPerSecondSquared);

  // Which layers touch; all pairs do at first. Symmetric.
  void setLayerCollision(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;

  // Whether queries report trigger colliders; default true.
  bool queriesHitTriggers = true;

  // The key that orders overlapping colliders, larger on top; ties fall back to hierarchy order. Default:
  // hierarchyOrder, so a later object in the hierarchy is on top.
  std::function<long long(const Component& collider)> drawOrder;
  // Position of a component in a depth-first walk of the world's objects, counting components.
  static long long hierarchyOrder(const Component& component);

  // Every enabled collider containing a world point, on top first.
  std::vector<Collider2D*> overlapPoint(Vec2 world, std::uint32_t layerMask = kAllLayers);
  Collider2D* overlapPointFirst(Vec2 world, std::uint32_t layerMask = kAllLayers);
  // The nearest collider along a ray (the direction need not be unit length). A collider that contains the
  // start is not reported, so a ray from inside a body finds what lies outside it.
  std::optional<RaycastHit2D> raycast(Vec2 from, Vec2 direction, float distance,
                                      std::uint32_t layerMask = kAllLayers);

  void fixedStep(World& world, float seconds) override;

  // Called by the components.
  void add(Collider2D& collider);
  void add(Rigidbody2D& body);
  void deactivate(Collider2D& collider);
  void deactivate(Rigidbody2D& body);
  void remove(Collider2D& collider);
  void remove(Rigidbody2D& body);
  void add(Joint2D& joint);
  void deactivate(Joint2D& joint);
  void remove(Joint2D& joint);
  bool isConnected(const Joint2D& joint) const;
  bool overlapPoint(const Collider2D& collider, Vec2 world);
  bool isTouching(const Collider2D& collider, const Collider2D* other, std::uint32_t layerMask) const;
  Vec2 velocity(const Rigidbody2D& body) const;
  void setVelocity(Rigidbody2D& body, Vec2 velocity);
  float angularVelocity(const Rigidbody2D& body) const;
  void setAngularVelocity(Rigidbody2D& body, float degreesPerSecond);
  void addImpulse(Rigidbody2D& body, Vec2 impulse);
  void addForce(Rigidbody2D& body, Vec2 force);
  void movePosition(Rigidbody2D& body, Vec2 world);
  void moveRotation(Rigidbody2D& body, float degrees);
  bool isAwake(const Rigidbody2D& body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::array<std::uint32_t, 32> layerMasks_;
};

}  // namespace engine
