#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <box2d/box2d.h>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

namespace {

constexpr float kUnitsPerMetre = 1.0f / kMetresPerUnit;
constexpr float kRadToDeg = 1.0f / kDegToRad;
// Box2D's default iteration counts: enough for stacks of a few items.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A body without colliders turns as a disc of this radius (metres).
constexpr float kShapelessRadius = 0.1f;
// Rays longer than this are cut: Box2D's float maths loses the ray's precision beyond it.
constexpr float kLongestRay = 1.0e5f;

b2Vec2 toB2(Vec2 v) {
  return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}
Vec2 fromB2(const b2Vec2& v) {
  return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}
b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

Collider2D* colliderOf(const b2Fixture* f) {
  // Box2D 2.4 has no const accessor; the data is only read.
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// The part of a collider that changes its Box2D shape, in the body's frame (metres).
struct ShapeKey {
  bool circle = false;
  b2Vec2 centre{0, 0};
  b2Vec2 half{0, 0};  // box half extents, or the radius in x
  friend bool operator==(const ShapeKey& a, const ShapeKey& b) {
    return a.circle == b.circle && a.centre == b.centre && a.half.x == b.half.x && a.half.y == b.half.y;
  }
};

// `s` is the object's scale along the body's axes; a negative one mirrors the offset.
std::optional<ShapeKey> shapeOf(const Collider2D& c, Vec2 s) {
  ShapeKey k;
  k.centre = toB2({c.offset.x * s.x, c.offset.y * s.y});
  if (const auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
    k.half = toB2({std::abs(box->size.x * s.x) / 2, std::abs(box->size.y * s.y) / 2});
  } else if (const auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) {
    k.circle = true;
    const float r = std::abs(circle->radius) * std::max(std::abs(s.x), std::abs(s.y));
    k.half = {r * kMetresPerUnit, r * kMetresPerUnit};
  } else {
    return std::nullopt;
  }
  // Box2D needs some area; a collapsed collider keeps the smallest shape it accepts.
  const float least = 2 * b2_linearSlop;
  k.half.x = std::max(k.half.x, least);
  k.half.y = std::max(k.half.y, least);
  return k;
}

void applyShape(b2Shape& shape, const ShapeKey& k) {
  if (k.circle) {
    auto& c = static_cast<b2CircleShape&>(shape);
    c.m_p = k.centre;
    c.m_radius = k.half.x;
  } else {
    static_cast<b2PolygonShape&>(shape).SetAsBox(k.half.x, k.half.y, k.centre, 0);
  }
}

// An object's placement as last seen by the physics: when it differs, someone moved the object by hand.
struct Pose {
  Vec3 position;
  float rotation = 0;
  bool operator==(const Pose&) const = default;
};
Pose poseOf(const SceneObject& o) {
  return {o.position(), o.rotation()};
}

// Where a static collider's body goes: taken from the object's world matrix, so that colliders under turned
// and mirrored parents sit where their objects are drawn. A shear (a non-uniform scale above a turn) is not
// representable and is dropped.
struct Placement {
  b2Vec2 origin{0, 0};
  float angle = 0;  // radians
  Vec2 scale;       // along the body's axes; y is negative when the matrix mirrors
};
Placement placementOf(const SceneObject& o) {
  const Vec3 origin = o.transformPoint({0, 0, 0});
  const Vec3 ax = o.transformPoint({1, 0, 0}) - origin;
  const Vec3 ay = o.transformPoint({0, 1, 0}) - origin;
  Placement p;
  p.origin = toB2(origin.xy());
  const float sx = std::hypot(ax.x, ax.y);
  if (sx > 0) {
    p.angle = std::atan2(ax.y, ax.x);
    p.scale = {sx, (ax.x * ay.y - ax.y * ay.x) / sx};
  } else {
    p.scale = {0, std::hypot(ay.x, ay.y)};
  }
  return p;
}

}  // namespace

struct PhysicsSystem::Impl : b2ContactListener, b2ContactFilter {
  struct BodyEntry {
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;
    Pose seen;                  // the object's pose when the body last matched it
    b2Vec2 bodyPosition{0, 0};  // the body's pose when last written to the object
    float bodyAngle = 0;
    float appliedMass = -1;
    bool massDirty = true;
    std::optional<Vec2> moveTo;
    std::optional<float> turnTo;  // degrees
    b2Vec2 velocityBeforeMove{0, 0};
    float spinBeforeMove = 0;
    bool moving = false;
  };
  struct ColliderEntry {
    Collider2D* component = nullptr;
    b2Body* ownBody = nullptr;  // the static body of a collider without a rigid body
    b2Vec2 placedAt{std::numeric_limits<float>::quiet_NaN(), 0};  // the own body's last placement
    float placedAngle = 0;
    b2Fixture* fixture = nullptr;
    ShapeKey shape;
    int layer = 0;  // the layer the fixture was filtered with
  };
  struct JointEntry {
    Joint2D* component = nullptr;
    b2Joint* joint = nullptr;
  };
  struct Event {
    World::Contact contact;
    Handle<Collider2D> a, b;
  };
  struct Pair {
    Handle<Collider2D> a, b;
    bool fresh;  // entered in this step: no stay yet
  };

  b2World world{b2Vec2(0, -9.81f * kMetresPerUnit)};
  // Vectors in order of creation: Box2D's results depend on the order in which bodies and shapes are made.
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<JointEntry> joints;
  std::unordered_map<const Rigidbody2D*, BodyEntry*> bodyIndex;
  std::unordered_map<const Collider2D*, ColliderEntry*> colliderIndex;
  std::vector<Event> events;
  std::vector<Pair> pairs;
  bool delivering = false;
  bool masksChanged = false;

  explicit Impl(const std::array<std::uint32_t, 32>& layerMasks) : masks(layerMasks) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }
  ~Impl() override {
    world.SetContactListener(nullptr);  // contacts that die with the world are not reported
  }
  const std::array<std::uint32_t, 32>& masks;

  static int layerOf(const Collider2D& c) { return std::clamp(c.object().layer(), 0, 31); }
  // Box2D's own filter has 16 bits; the layer matrix has 32 layers.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const int la = layerOf(*colliderOf(a));
    const int lb = layerOf(*colliderOf(b));
    return (masks[static_cast<std::size_t>(la)] >> lb) & 1u;
  }

  BodyEntry* entry(const Rigidbody2D& rb) const {
    const auto it = bodyIndex.find(&rb);
    return it == bodyIndex.end() ? nullptr : it->second;
  }
  ColliderEntry* entry(const Collider2D& c) const {
    const auto it = colliderIndex.find(&c);
    return it == colliderIndex.end() ? nullptr : it->second;
  }

  void BeginContact(b2Contact* contact) override { queue(World::Contact::Enter, contact); }
  void EndContact(b2Contact* contact) override { queue(World::Contact::Exit, contact); }
  void queue(World::Contact what, b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    events.push_back({what, colliderOf(fa), colliderOf(fb)});
  }

  static void deliver(World::Contact what, const Handle<Collider2D>& a, const Handle<Collider2D>& b) {
    // Either side may be switched off or destroyed by the first call.
    if (Collider2D* ca = a.get(); ca && b) ca->world().deliverTrigger(ca->object(), what, *b.get());
    if (Collider2D* cb = b.get(); cb && a) cb->world().deliverTrigger(cb->object(), what, *a.get());
  }

  // Through the handles, so that a pair whose collider is gone never matches a new one at the same address.
  std::vector<Pair>::iterator findPair(const Collider2D* a, const Collider2D* b) {
    return std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) {
      return (p.a.get() == a && p.b.get() == b) || (p.a.get() == b && p.b.get() == a);
    });
  }

  // Delivers the queued contacts in order, including those that the callbacks cause. Re-entrant calls (a
  // callback that switches a collider off) only queue: the outer loop delivers them.
  void flushEvents() {
    if (delivering) return;
    delivering = true;
    for (std::size_t i = 0; i < events.size(); ++i) {
      const Event e = events[i];
      const Collider2D* a = e.a.get();
      const Collider2D* b = e.b.get();
      if (!a || !b) continue;  // a side already freed: nothing to tell
      const auto it = findPair(a, b);
      if (e.contact == World::Contact::Enter) {
        if (it != pairs.end()) continue;
        pairs.push_back({e.a, e.b, true});
      } else {
        if (it == pairs.end()) continue;
        pairs.erase(it);
      }
      deliver(e.contact, e.a, e.b);
    }
    events.clear();
    delivering = false;
  }

  void deliverStays() {
    delivering = true;
    const std::vector<Pair> touching = pairs;
    for (const Pair& p : touching) {
      if (p.fresh || !p.a || !p.b) continue;
      if (findPair(p.a.get(), p.b.get()) == pairs.end()) continue;  // left during this pass
      deliver(World::Contact::Stay, p.a, p.b);
    }
    for (Pair& p : pairs)
      p.fresh = false;
    delivering = false;
  }

  // Pairs whose collider is gone without a contact end (a freed side) are forgotten.
  void forgetDeadPairs() {
    std::erase_if(pairs, [](const Pair& p) { return !p.a || !p.b; });
  }

  static void wakeTouching(b2Body& body) {
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next)
      edge->other->SetAwake(true);
  }

  void destroyFixture(ColliderEntry& e) {
    if (!e.fixture) return;
    b2Body* body = e.fixture->GetBody();
    wakeTouching(*body);              // what rested on it must fall
    body->DestroyFixture(e.fixture);  // reports its touching contacts as ended
    e.fixture = nullptr;
    if (BodyEntry* b = bodyOwning(body)) b->massDirty = true;
  }
  // The entry of a rigid body's Box2D body; nullptr for a static collider's own body.
  static BodyEntry* bodyOwning(b2Body* body) {
    return reinterpret_cast<BodyEntry*>(body->GetUserData().pointer);
  }
  void sync() {
    for (auto& b : bodies)
      syncBody(*b);
    for (auto& e : colliders)
      syncCollider(*e);
    masksChanged = false;
    for (auto& b : bodies)
      syncMass(*b);
    for (auto& j : joints)
      syncJoint(j);
  }

  void destroyJoint(JointEntry& j) {
    if (!j.joint) return;
    world.DestroyJoint(j.joint);
    j.joint = nullptr;
  }
  // Box2D takes a body's joints with it: ours are let go first, so that no entry keeps a freed joint.
  void destroyJointsOf(b2Body* body) {
    for (auto& j : joints)
      if (j.joint && (j.joint->GetBodyA() == body || j.joint->GetBodyB() == body)) destroyJoint(j);
  }

  b2Body* liveBody(const Rigidbody2D* rb) const {
    const BodyEntry* b = rb ? entry(*rb) : nullptr;
    return b && b->body && b->body->IsEnabled() && rb->isActiveAndEnabled() ? b->body : nullptr;
  }

  void syncJoint(JointEntry& j) {
    Joint2D& c = *j.component;
    b2Body* own = c.isActiveAndEnabled() ? liveBody(c.object().getComponent<Rigidbody2D>()) : nullptr;
    b2Body* other = own ? liveBody(c.connectedBody.get()) : nullptr;
    if (j.joint && (!other || j.joint->GetBodyA() != own || j.joint->GetBodyB() != other)) destroyJoint(j);
    if (j.joint || !other || other == own) return;
    const Vec2 ownScale = c.object().lossyScale().xy();
    const Vec2 otherScale = c.connectedBody->object().lossyScale().xy();
    const b2Vec2 localA = toB2({c.anchor.x * ownScale.x, c.anchor.y * ownScale.y});
    const b2Vec2 localB = toB2({c.connectedAnchor.x * otherScale.x, c.connectedAnchor.y * otherScale.y});
    if (auto* hinge = dynamic_cast<HingeJoint2D*>(&c)) {
      b2RevoluteJointDef def;
      def.bodyA = own;
      def.bodyB = other;
      def.localAnchorA = localA;
      def.localAnchorB = localB;
      def.referenceAngle = other->GetAngle() - own->GetAngle();
      def.enableLimit = hinge->useLimits;
      def.lowerAngle = std::min(hinge->lowerAngle, hinge->upperAngle) * kDegToRad;
      def.upperAngle = std::max(hinge->lowerAngle, hinge->upperAngle) * kDegToRad;
      def.collideConnected = c.enableCollision;
      j.joint = world.CreateJoint(&def);
    } else if (auto* rod = dynamic_cast<DistanceJoint2D*>(&c)) {
      b2DistanceJointDef def;
      def.bodyA = own;
      def.bodyB = other;
      def.localAnchorA = localA;
      def.localAnchorB = localB;
      if (!(rod->distance > 0))
        rod->distance = (other->GetWorldPoint(localB) - own->GetWorldPoint(localA)).Length() * kUnitsPerMetre;
      // Box2D refuses a rod shorter than its slop.
      def.length = std::max(rod->distance * kMetresPerUnit, b2_linearSlop);
      def.minLength = def.length;
      def.maxLength = def.length;
      def.collideConnected = c.enableCollision;
      j.joint = world.CreateJoint(&def);
    }
  }

  void syncBody(BodyEntry& b) {
    const Rigidbody2D& rb = *b.component;
    const SceneObject& o = rb.object();
    const bool on = rb.isActiveAndEnabled();
    if (!b.body) {
      if (!on) return;
      b2BodyDef def;
      def.type = toB2(rb.bodyType);
      def.position = toB2(o.position().xy());
      def.angle = o.rotation() * kDegToRad;
      def.linearVelocity = toB2(rb.velocity_);
      def.angularVelocity = rb.angularVelocity_ * kDegToRad;
      def.fixedRotation = rb.fixedRotation;
      def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
      b.body = world.CreateBody(&def);
      b.seen = poseOf(o);
      b.bodyPosition = b.body->GetPosition();
      b.bodyAngle = b.body->GetAngle();
    }
    if (b.body->IsEnabled() != on) b.body->SetEnabled(on);
    if (!on) return;
    if (b.body->GetType() != toB2(rb.bodyType)) {
      b.body->SetType(toB2(rb.bodyType));
      b.massDirty = true;
    }
    b.body->SetGravityScale(rb.gravityScale);
    b.body->SetLinearDamping(rb.linearDrag);
    b.body->SetAngularDamping(rb.angularDrag);
    if (b.body->IsFixedRotation() != rb.fixedRotation) b.body->SetFixedRotation(rb.fixedRotation);
    if (const Pose now = poseOf(o); now != b.seen) {
      b.body->SetTransform(toB2(now.position.xy()), now.rotation * kDegToRad);
      b.body->SetAwake(true);  // a sleeping body put somewhere new must fall again
      b.seen = now;
      b.bodyPosition = b.body->GetPosition();
      b.bodyAngle = b.body->GetAngle();
    }
  }

  void syncCollider(ColliderEntry& e) {
    Collider2D& c = *e.component;
    const SceneObject& o = c.object();
    Rigidbody2D* rb = o.getComponent<Rigidbody2D>();
    BodyEntry* be = rb ? entry(*rb) : nullptr;
    const bool on = c.isActiveAndEnabled() && (!rb || rb->isActiveAndEnabled());
    std::optional<Placement> placed;
    Vec2 scale;
    if (on && !rb) {
      placed = placementOf(o);
      scale = placed->scale;
    } else if (on) {
      scale = o.lossyScale().xy();  // the body turns with the object, so only the scale is left
    }
    const std::optional<ShapeKey> key = on ? shapeOf(c, scale) : std::nullopt;
    b2Body* target = nullptr;
    if (key && rb) {
      target = be ? be->body : nullptr;
    } else if (key) {
      if (!e.ownBody) {
        b2BodyDef def;
        def.type = b2_staticBody;
        e.ownBody = world.CreateBody(&def);
        e.placedAt = {std::numeric_limits<float>::quiet_NaN(), 0};
      }
      target = e.ownBody;
    }
    if (e.fixture && e.fixture->GetBody() != target) destroyFixture(e);
    if (e.ownBody && rb) {
      world.DestroyBody(e.ownBody);
      e.ownBody = nullptr;
    }
    if (!target) return;
    if (placed && !(placed->origin == e.placedAt && placed->angle == e.placedAngle)) {
      e.ownBody->SetTransform(placed->origin, placed->angle);
      wakeTouching(*e.ownBody);  // what rested on it must notice that it moved
      e.placedAt = placed->origin;
      e.placedAngle = placed->angle;
    }
    const int layer = layerOf(c);
    if (!e.fixture) {
      b2PolygonShape polygon;
      b2CircleShape circle;
      b2Shape& shape = key->circle ? static_cast<b2Shape&>(circle) : static_cast<b2Shape&>(polygon);
      applyShape(shape, *key);
      b2FixtureDef def;
      def.shape = &shape;
      def.density = 1;
      def.friction = std::max(c.friction, 0.0f);
      def.restitution = std::max(c.bounciness, 0.0f);
      def.isSensor = c.isTrigger;
      def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
      e.fixture = target->CreateFixture(&def);
      e.shape = *key;
      e.layer = layer;
      if (be) be->massDirty = true;
      return;
    }
    if (!(*key == e.shape)) {
      // Reshaped in place, so that its contacts go on; setting the transform refreshes its bounds.
      applyShape(*e.fixture->GetShape(), *key);
      e.shape = *key;
      target->SetTransform(target->GetPosition(), target->GetAngle());
      if (be) be->massDirty = true;
    }
    if (e.fixture->IsSensor() != c.isTrigger) e.fixture->SetSensor(c.isTrigger);
    // Contacts mix the two materials when they begin, so a change shows from the next touch on.
    e.fixture->SetFriction(std::max(c.friction, 0.0f));
    e.fixture->SetRestitution(std::max(c.bounciness, 0.0f));
    if (layer != e.layer || masksChanged) {
      e.layer = layer;
      e.fixture->Refilter();
      // Contacts that the new filter drops end at the next step, but only for bodies that are awake.
      target->SetAwake(true);
      wakeTouching(*target);
    }
  }

  static void syncMass(BodyEntry& b) {
    if (!b.body || b.body->GetType() != b2_dynamicBody) return;
    const float mass = b.component->mass;
    if (!b.massDirty && mass == b.appliedMass) return;
    b.body->ResetMassData();  // from the shapes' areas at density 1
    b2MassData data;
    b.body->GetMassData(&data);
    if (data.mass > 0 && mass > 0) {
      const float ratio = mass / data.mass;
      data.mass = mass;
      data.I *= ratio;
      b.body->SetMassData(&data);
    } else if (mass > 0) {
      // No shapes: Box2D would hold it still. It moves as a small disc of its mass (links of a chain that
      // only joints hold, a point that carries a sprite).
      data.mass = mass;
      data.center = b2Vec2(0, 0);
      data.I = 0.5f * mass * kShapelessRadius * kShapelessRadius;
      b.body->SetMassData(&data);
    }
    b.appliedMass = mass;
    b.massDirty = false;
  }

  void beginMoves(float seconds) {
    for (auto& b : bodies) {
      if (!b->body || (!b->moveTo && !b->turnTo)) continue;
      b->velocityBeforeMove = b->body->GetLinearVelocity();
      b->spinBeforeMove = b->body->GetAngularVelocity();
      if (b->moveTo) b->body->SetLinearVelocity((1 / seconds) * (toB2(*b->moveTo) - b->body->GetPosition()));
      if (b->turnTo) b->body->SetAngularVelocity((*b->turnTo * kDegToRad - b->body->GetAngle()) / seconds);
      b->moveTo.reset();
      b->turnTo.reset();
      b->moving = true;
    }
  }

  void endMoves() {
    for (auto& b : bodies) {
      if (!b->moving || !b->body) continue;
      b->body->SetLinearVelocity(b->velocityBeforeMove);
      b->body->SetAngularVelocity(b->spinBeforeMove);
      b->moving = false;
    }
  }

  void writeBack() {
    for (auto& b : bodies) {
      b2Body* body = b->body;
      if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) continue;
      const b2Vec2 p = body->GetPosition();
      const float angle = body->GetAngle();
      if (p == b->bodyPosition && angle == b->bodyAngle) continue;
      SceneObject& o = b->component->object();
      const Vec2 at = fromB2(p);
      o.setPosition({at.x, at.y, o.position().z});
      if (angle != b->bodyAngle) o.setRotation(angle * kRadToDeg);
      b->seen = poseOf(o);
      b->bodyPosition = p;
      b->bodyAngle = angle;
    }
  }

  bool passes(const b2Fixture* f, std::uint32_t layerMask, bool hitTriggers) const {
    if (f->IsSensor() && !hitTriggers) return false;
    return (layerMask >> layerOf(*colliderOf(f))) & 1u;
  }
};

// ---- the system ------------------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>(layerMasks_)) {
  layerMasks_.fill(kAllLayers);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::of(World& world) {
  return world.global<PhysicsSystem>([&world] {
    auto system = std::make_unique<PhysicsSystem>();
    world.addSystem(*system);
    return system;
  });
}

PhysicsSystem* PhysicsSystem::find(const World& world) {
  return world.findGlobal<PhysicsSystem>();
}

Vec2 PhysicsSystem::gravity() const {
  return fromB2(impl_->world.GetGravity());
}

void PhysicsSystem::setGravity(Vec2 g) {
  impl_->world.SetGravity(toB2(g));
}

void PhysicsSystem::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  const auto bitA = 1u << a, bitB = 1u << b;
  if (collide) {
    layerMasks_[static_cast<std::size_t>(a)] |= bitB;
    layerMasks_[static_cast<std::size_t>(b)] |= bitA;
  } else {
    layerMasks_[static_cast<std::size_t>(a)] &= ~bitB;
    layerMasks_[static_cast<std::size_t>(b)] &= ~bitA;
  }
  impl_->masksChanged = true;
}

bool PhysicsSystem::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (layerMasks_[static_cast<std::size_t>(a)] >> b) & 1u;
}

long long PhysicsSystem::hierarchyOrder(const Component& component) {
  long long index = 0;
  std::vector<const SceneObject*> stack;
  for (const auto& root : component.object().world().roots()) {
    stack.assign(1, root.get());
    while (!stack.empty()) {
      const SceneObject* o = stack.back();
      stack.pop_back();
      for (const auto& c : o->components()) {
        if (c.get() == &component) return index;
        ++index;
      }
      for (std::size_t i = o->childCount(); i-- > 0;)
        stack.push_back(&o->child(i));
    }
  }
  return index;
}

void PhysicsSystem::fixedStep(World& world, float seconds) {
  (void)world;
  Impl& m = *impl_;
  m.sync();
  m.beginMoves(seconds);
  m.world.Step(seconds, kVelocityIterations, kPositionIterations);
  m.endMoves();
  m.writeBack();
  // The world is unlocked now: callbacks may switch colliders off or destroy objects.
  m.flushEvents();
  m.deliverStays();
  m.flushEvents();
  m.forgetDeadPairs();
}

// ---- queries ---------------------------------------------------------------------------------------------

std::vector<Collider2D*> PhysicsSystem::overlapPoint(Vec2 at, std::uint32_t layerMask) {
  Impl& m = *impl_;
  m.sync();
  m.flushEvents();
  struct Query : b2QueryCallback {
    const Impl* m;
    b2Vec2 point;
    std::uint32_t mask;
    bool triggers;
    std::vector<Collider2D*> found;
    // The tree holds enlarged boxes: each candidate is confirmed against its shape.
    bool ReportFixture(b2Fixture* f) override {
      if (m->passes(f, mask, triggers) && f->TestPoint(point)) found.push_back(colliderOf(f));
      return true;
    }
  } query;
  query.m = &m;
  query.point = toB2(at);
  query.mask = layerMask;
  query.triggers = queriesHitTriggers;
  const b2Vec2 e(b2_epsilon, b2_epsilon);
  m.world.QueryAABB(&query, b2AABB{query.point - e, query.point + e});
  if (query.found.size() < 2) return std::move(query.found);

  struct Ranked {
    long long key, hierarchy;
    Collider2D* collider;
  };
  std::vector<Ranked> ranked;
  for (Collider2D* c : query.found) {
    const long long hierarchy = hierarchyOrder(*c);
    ranked.push_back({drawOrder ? drawOrder(*c) : hierarchy, hierarchy, c});
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.key != b.key ? a.key > b.key : a.hierarchy > b.hierarchy;
  });
  std::vector<Collider2D*> out;
  for (const Ranked& r : ranked)
    out.push_back(r.collider);
  return out;
}

Collider2D* PhysicsSystem::overlapPointFirst(Vec2 at, std::uint32_t layerMask) {
  const auto all = overlapPoint(at, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::optional<RaycastHit2D> PhysicsSystem::raycast(Vec2 from, Vec2 direction, float distance,
                                                   std::uint32_t layerMask) {
  const float length = direction.length();
  if (!(length > 0) || !(distance > 0)) return std::nullopt;
  distance = std::min(distance, kLongestRay);
  const Vec2 unit = direction * (1 / length);
  Impl& m = *impl_;
  m.sync();
  m.flushEvents();
  struct Ray : b2RayCastCallback {
    const Impl* m;
    std::uint32_t mask;
    bool triggers;
    b2Fixture* hit = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
      if (!m->passes(f, mask, triggers)) return -1;  // ignored: the ray goes on
      hit = f;
      point = p;
      normal = n;
      fraction = fr;
      return fr;  // only nearer hits from now on
    }
  } ray;
  ray.m = &m;
  ray.mask = layerMask;
  ray.triggers = queriesHitTriggers;
  const b2Vec2 start = toB2(from);
  const b2Vec2 end = toB2(from + unit * distance);
  if (start == end) return std::nullopt;
  m.world.RayCast(&ray, start, end);
  if (!ray.hit) return std::nullopt;
  return RaycastHit2D{
      colliderOf(ray.hit), fromB2(ray.point), {ray.normal.x, ray.normal.y}, ray.fraction * distance};
}

// ---- the components' side --------------------------------------------------------------------------------

void PhysicsSystem::add(Collider2D& collider) {
  if (impl_->entry(collider)) return;
  auto e = std::make_unique<Impl::ColliderEntry>();
  e->component = &collider;
  impl_->colliderIndex[&collider] = e.get();
  impl_->colliders.push_back(std::move(e));
}

void PhysicsSystem::add(Rigidbody2D& body) {
  if (impl_->entry(body)) return;
  auto e = std::make_unique<Impl::BodyEntry>();
  e->component = &body;
  impl_->bodyIndex[&body] = e.get();
  impl_->bodies.push_back(std::move(e));
}

void PhysicsSystem::deactivate(Collider2D& collider) {
  if (Impl::ColliderEntry* e = impl_->entry(collider)) impl_->destroyFixture(*e);
  impl_->flushEvents();
}

void PhysicsSystem::deactivate(Rigidbody2D& body) {
  Impl& m = *impl_;
  Impl::BodyEntry* b = m.entry(body);
  if (!b || !b->body) return;
  for (auto& e : m.colliders)
    if (e->fixture && e->fixture->GetBody() == b->body) m.destroyFixture(*e);
  m.destroyJointsOf(b->body);
  b->body->SetEnabled(false);
  m.flushEvents();
}

void PhysicsSystem::remove(Collider2D& collider) {
  Impl& m = *impl_;
  const auto it = std::find_if(m.colliders.begin(), m.colliders.end(),
                               [&](const auto& e) { return e->component == &collider; });
  if (it == m.colliders.end()) return;
  m.destroyFixture(**it);
  if ((*it)->ownBody) m.world.DestroyBody((*it)->ownBody);
  m.colliderIndex.erase(&collider);
  m.colliders.erase(it);
  m.flushEvents();
}

void PhysicsSystem::remove(Rigidbody2D& body) {
  Impl& m = *impl_;
  const auto it =
      std::find_if(m.bodies.begin(), m.bodies.end(), [&](const auto& e) { return e->component == &body; });
  if (it == m.bodies.end()) return;
  if (b2Body* b = (*it)->body) {
    for (auto& e : m.colliders)
      if (e->fixture && e->fixture->GetBody() == b) m.destroyFixture(*e);
    m.destroyJointsOf(b);
    m.world.DestroyBody(b);
  }
  m.bodyIndex.erase(&body);
  m.bodies.erase(it);
  m.flushEvents();
}

void PhysicsSystem::add(Joint2D& joint) {
  auto& joints = impl_->joints;
  if (std::none_of(joints.begin(), joints.end(), [&](const auto& j) { return j.component == &joint; }))
    joints.push_back({&joint, nullptr});
}

void PhysicsSystem::deactivate(Joint2D& joint) {
  for (auto& j : impl_->joints)
    if (j.component == &joint) impl_->destroyJoint(j);
}

void PhysicsSystem::remove(Joint2D& joint) {
  deactivate(joint);
  std::erase_if(impl_->joints, [&](const auto& j) { return j.component == &joint; });
}

bool PhysicsSystem::isConnected(const Joint2D& joint) const {
  return std::any_of(impl_->joints.begin(), impl_->joints.end(),
                     [&](const auto& j) { return j.component == &joint && j.joint; });
}

bool PhysicsSystem::overlapPoint(const Collider2D& collider, Vec2 at) {
  impl_->sync();
  impl_->flushEvents();
  const Impl::ColliderEntry* e = impl_->entry(collider);
  return e && e->fixture && e->fixture->TestPoint(toB2(at));
}

bool PhysicsSystem::isTouching(const Collider2D& collider, const Collider2D* other,
                               std::uint32_t layerMask) const {
  const Impl::ColliderEntry* e = impl_->entry(collider);
  if (!e || !e->fixture) return false;
  for (const b2ContactEdge* edge = e->fixture->GetBody()->GetContactList(); edge; edge = edge->next) {
    const b2Contact* contact = edge->contact;
    if (!contact->IsTouching()) continue;
    const b2Fixture* mine = contact->GetFixtureA();
    const b2Fixture* theirs = contact->GetFixtureB();
    if (theirs == e->fixture) std::swap(mine, theirs);
    if (mine != e->fixture) continue;  // another shape of the same body
    const Collider2D* c = colliderOf(theirs);
    if (other ? c == other : !theirs->IsSensor() && ((layerMask >> Impl::layerOf(*c)) & 1u)) return true;
  }
  return false;
}

Vec2 PhysicsSystem::velocity(const Rigidbody2D& body) const {
  const Impl::BodyEntry* b = impl_->entry(body);
  return b && b->body ? fromB2(b->body->GetLinearVelocity()) : body.velocity_;
}

void PhysicsSystem::setVelocity(Rigidbody2D& body, Vec2 v) {
  body.velocity_ = v;
  if (Impl::BodyEntry* b = impl_->entry(body); b && b->body) b->body->SetLinearVelocity(toB2(v));
}

float PhysicsSystem::angularVelocity(const Rigidbody2D& body) const {
  const Impl::BodyEntry* b = impl_->entry(body);
  return b && b->body ? b->body->GetAngularVelocity() * kRadToDeg : body.angularVelocity_;
}

void PhysicsSystem::setAngularVelocity(Rigidbody2D& body, float degreesPerSecond) {
  body.angularVelocity_ = degreesPerSecond;
  if (Impl::BodyEntry* b = impl_->entry(body); b && b->body)
    b->body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void PhysicsSystem::addImpulse(Rigidbody2D& body, Vec2 impulse) {
  Impl::BodyEntry* b = impl_->entry(body);
  if (b && b->body) {
    b->body->ApplyLinearImpulseToCenter(toB2(impulse), true);
  } else if (body.bodyType == BodyType::Dynamic && body.mass > 0) {
    body.velocity_ = body.velocity_ + impulse * (1 / body.mass);
  }
}

void PhysicsSystem::addForce(Rigidbody2D& body, Vec2 force) {
  if (Impl::BodyEntry* b = impl_->entry(body); b && b->body) b->body->ApplyForceToCenter(toB2(force), true);
}

void PhysicsSystem::movePosition(Rigidbody2D& body, Vec2 at) {
  if (Impl::BodyEntry* b = impl_->entry(body)) b->moveTo = at;
}

void PhysicsSystem::moveRotation(Rigidbody2D& body, float degrees) {
  if (Impl::BodyEntry* b = impl_->entry(body)) b->turnTo = degrees;
}

bool PhysicsSystem::isAwake(const Rigidbody2D& body) const {
  const Impl::BodyEntry* b = impl_->entry(body);
  return b && b->body && b->body->IsAwake();
}

}  // namespace engine
