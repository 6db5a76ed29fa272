/*
 * Connects a body component to the physics system of its world and passes its calls on, handing
 * over the component itself so the system can tell which body is meant. The pointer is set at
 * creation and cleared at destruction. While it is null, velocity and spin live in two local
 * fields, an impulse is worked out here, and forces and moves do nothing.
 */
#include "engine/physics/rigidbody_2d.h"

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_types.h"

namespace engine {

void Rigidbody2D::onCreate() {
  system_ = &PhysicsSystem::of(world());
  system_->add(*this);
}

// Keeps the pointer, so a disabled body still puts its questions to the system; only destruction
// clears it.
void Rigidbody2D::onDisable() {
  if (system_) system_->deactivate(*this);
}

void Rigidbody2D::onDestroy() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

Vec2 Rigidbody2D::velocity() const {
  return system_ ? system_->velocity(*this) : velocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (system_)
    system_->setVelocity(*this, v);
  else
    velocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
  return system_ ? system_->angularVelocity(*this) : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  if (system_)
    system_->setAngularVelocity(*this, degreesPerSecond);
  else
    angularVelocity_ = degreesPerSecond;
}

void Rigidbody2D::addImpulse(Vec2 impulse) {
  // Without a system the impulse becomes velocity directly: (6, 0) on a mass of 2 adds (3, 0). The
  // mass test also guards the division.
  if (system_)
    system_->addImpulse(*this, impulse);
  else if (bodyType == BodyType::Dynamic && mass > 0)
    velocity_ = velocity_ + impulse * (1 / mass);
}

void Rigidbody2D::addForce(Vec2 force) {
  // Unlike an impulse, a force given while there is no system is lost, as no field stores it.
  if (system_) system_->addForce(*this, force);
}

void Rigidbody2D::movePosition(Vec2 at) {
  if (system_) system_->movePosition(*this, at);
}

void Rigidbody2D::moveRotation(float degrees) {
  if (system_) system_->moveRotation(*this, degrees);
}

bool Rigidbody2D::isAwake() const {
  return system_ && system_->isAwake(*this);
}

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
  t.field("bodyType", &Rigidbody2D::bodyType)
      .field("mass", &Rigidbody2D::mass)
      .field("gravityScale", &Rigidbody2D::gravityScale)
      .field("linearDrag", &Rigidbody2D::linearDrag)
      .field("angularDrag", &Rigidbody2D::angularDrag)
      .field("fixedRotation", &Rigidbody2D::fixedRotation);
}

}  // namespace engine
