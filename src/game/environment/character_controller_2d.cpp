/*
 * Turns keys into motion of a 2D rigid body, in two stages. Each frame, update stores the
 * direction and the jump request; each physics step, fixedUpdate reads the ground, applies the
 * stored input and passes the results to the animator, the sounds, the puppet and the tail. The
 * ground type read at the start of a step steers the sounds, jumping, landing and gravity of that
 * same step. A jump runs through isJumping_, then isFalling_, and both clear on landing.
 */
#include "game/environment/character_controller_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/trace.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_library.h"
#include "game/environment/character_audio.h"

namespace game {

namespace {

constexpr const char* kGrounded = "Grounded";
constexpr const char* kRunningSpeed = "RunningSpeed";
constexpr const char* kJump = "Jump";

const char* groundName(GroundType g) {
  switch (g) {
    case GroundType::Soft:
      return "Soft";
    case GroundType::Hard:
      return "Hard";
    case GroundType::None:
      break;
  }
  return "None";
}

}  // namespace

void CharacterController2D::onCreate() {
  controllerRigidbody_ = object().getComponent<engine::Rigidbody2D>();
  controllerCollider_ = object().getComponent<engine::Collider2D>();
  const auto& layers = engine::PhysicsLayers::project();
  softGroundMask_ = layers.mask({kSoftGroundLayer});
  hardGroundMask_ = layers.mask({kHardGroundLayer});
  canMove_ = true;
  // Written as a negated comparison so that a NaN speed is reported as well as zero and negative
  // ones.
  if (!(maxSpeed > 0))
    world().log().warning("{}: maxSpeed {} is not above 0: the character stands still", logName(), maxSpeed);
}

void CharacterController2D::update() {
  // This stops only the reading of keys. The physics steps go on, so the body keeps its velocity
  // and a jump already requested still happens.
  if (!canMove_) return;
  const engine::Input& input = world().input();
  using engine::Key;
  float x = 0;
  if (input.key(Key::Left) || input.key(Key::A))
    x = -1;  // left wins when both are held
  else if (input.key(Key::Right) || input.key(Key::D))
    x = 1;
  // Assigned on each frame that reads keys, so one with no direction key held clears what an
  // earlier frame left.
  movementInput_ = {x, 0};
  // The request is kept, not acted on here, because a key press lasts one frame and that frame may
  // have no physics step. It waits until a step finds ground: pressed while dropping off a ledge,
  // it makes the character jump on touching down.
  if (!isJumping_ && input.keyDown(Key::Space)) jumpInput_ = true;
}

// The order matters. readGround comes first because the sounds, jumpOrLand and setGravity use its
// result, and move comes before face, which looks at the new velocity. prevVelocity_ is stored
// last, so that a landing in the next step can still read the velocity this step ended with.
void CharacterController2D::fixedUpdate() {
  readGround();
  const float speedNormalized = move();
  if (auto* a = animator.get()) a->SetFloat(kRunningSpeed, speedNormalized);
  if (auto* sounds = audioPlayer.get()) sounds->PlaySteps(groundType_, speedNormalized);
  face();
  jumpOrLand();
  dragTail();
  setGravity();
  prevVelocity_ = controllerRigidbody_->velocity();
}

void CharacterController2D::readGround() {
  const engine::Collider2D& collider = *controllerCollider_;
  const GroundType was = groundType_;
  // Soft is asked first: standing on both counts as soft.
  if (collider.isTouchingLayers(softGroundMask_))
    groundType_ = GroundType::Soft;
  else if (collider.isTouchingLayers(hardGroundMask_))
    groundType_ = GroundType::Hard;
  else
    groundType_ = GroundType::None;
  if (auto* a = animator.get()) a->SetBool(kGrounded, groundType_ != GroundType::None);
  // Traced only on a change, so standing still does not add an event per step.
  if (groundType_ != was)
    engine::Trace::emit(world(), "ground_changed",
                        {{"object", object().path()}, {"ground", groundName(groundType_)}});
}

float CharacterController2D::move() {
  engine::Rigidbody2D& body = *controllerRigidbody_;
  // Acceleration 50 with a 0.02 s step adds 1 unit/s per step that has input. Without input the
  // velocity is left as it is, apart from the limit below.
  engine::Vec2 v = body.velocity() + movementInput_ * (acceleration * world().clock().fixedDeltaTime());
  movementInput_ = {0, 0};  // only the first step of a frame gets the frame's keys
  // A negative maxSpeed would give std::clamp crossed bounds. At 0 the horizontal speed is pinned
  // to 0, and the return below avoids dividing by it.
  const float limit = std::max(maxSpeed, 0.0f);
  v.x = std::clamp(v.x, -limit, limit);
  body.setVelocity(v);
  // The share of top speed, 0 to 1, whatever the direction: -3 with a maxSpeed of 4 gives 0.75.
  return limit > 0 ? std::abs(v.x) / limit : 0;
}

void CharacterController2D::face() {
  const float x = controllerRigidbody_->velocity().x;
  engine::SceneObject* body = puppet.get();
  // Between -minFlipSpeed and minFlipSpeed the facing stays as it was, so tiny movements around
  // zero do not flip the character. isFlipped_ changes even without a puppet, because dragTail
  // uses it too.
  if (x > minFlipSpeed && isFlipped_) {
    isFlipped_ = false;
    if (body) body->setLocalScale(engine::Vec3::one());
  } else if (x < -minFlipSpeed && !isFlipped_) {
    isFlipped_ = true;
    if (body) body->setLocalScale(kFlippedScale);
  }
}

void CharacterController2D::jumpOrLand() {
  engine::Rigidbody2D& body = *controllerRigidbody_;
  // Landing needs this flag because the collider can still touch the ground just after take-off;
  // without it the jump would count as landed before the character had risen.
  if (isJumping_ && body.velocity().y < 0) isFalling_ = true;
  const bool grounded = groundType_ != GroundType::None;
  if (jumpInput_ && grounded) {
    body.addImpulse({0, jumpForce});
    if (auto* a = animator.get()) a->SetTrigger(kJump);
    jumpInput_ = false;
    isJumping_ = true;
    if (auto* sounds = audioPlayer.get()) sounds->PlayJump();
    engine::Trace::emit(world(), "character_jumped",
                        {{"object", object().path()}, {"ground", groundName(groundType_)}});
  } else if (isJumping_ && isFalling_ && grounded) {
    if (resetSpeedOnLand) {
      // Brings back the horizontal speed from the end of the previous step and keeps the present
      // vertical one: (3, -5) before and (1, 0) now gives (3, 0).
      const float vy = body.velocity().y;
      body.setVelocity({prevVelocity_.x, vy});
      prevVelocity_.y = vy;
    }
    isJumping_ = false;
    isFalling_ = false;
    if (auto* sounds = audioPlayer.get()) sounds->PlayLanding(groundType_);
    engine::Trace::emit(world(), "character_landed",
                        {{"object", object().path()}, {"ground", groundName(groundType_)}});
  }
}

void CharacterController2D::dragTail() {
  engine::Rigidbody2D* tail = tailRigidbody.get();
  const engine::SceneObject* anchor = tailAnchor.get();
  // The tail is optional: with either the body or its anchor missing, the rest of the step still
  // runs.
  if (!tail || !anchor) return;
  // Where the anchor will be after this step, so that the tail does not lag a step behind the body.
  const engine::Vec2 next =
      anchor->position().xy() + controllerRigidbody_->velocity() * world().clock().fixedDeltaTime();
  tail->movePosition(next);
  // While flipped, the tail gets an extra half turn: an anchor at 30 degrees gives 210.
  tail->moveRotation(anchor->rotation() + (isFlipped_ ? kFlippedRotation : 0));
}

void CharacterController2D::setGravity() {
  engine::Rigidbody2D& body = *controllerRigidbody_;
  // Ground contact is asked first, so the grounded scale holds even in the step that starts a
  // jump. In the air, a vertical speed of exactly 0 counts as falling.
  if (groundType_ != GroundType::None)
    body.gravityScale = groundedGravityScale;
  else if (body.velocity().y > 0)
    body.gravityScale = jumpGravityScale;
  else
    body.gravityScale = fallGravityScale;
}

void CharacterController2D::GrabItem(engine::SceneObject& item) {
  item.setParent(&*handAnchor, false);
  // Local values relate to the parent, so they are zeroed after the item has been attached to the
  // hand.
  item.setLocalPosition({0, 0, 0});
  item.setLocalRotation(0);
}

void CharacterController2D::SwapSprites(std::shared_ptr<const engine::SpriteLibraryAsset> asset) {
  spriteLibrary->spriteLibraryAsset = std::move(asset);
}

void CharacterController2D::describe(engine::TypeBuilder<CharacterController2D>& t) {
  // onCreate looks up these two components, and the physics steps use them without a check.
  t.needs<engine::Rigidbody2D>()
      .needs<engine::Collider2D>()
      .field("animator", &CharacterController2D::animator)
      .field("puppet", &CharacterController2D::puppet)
      .field("audioPlayer", &CharacterController2D::audioPlayer)
      .field("tailAnchor", &CharacterController2D::tailAnchor)
      .field("tailRigidbody", &CharacterController2D::tailRigidbody)
      .field("handAnchor", &CharacterController2D::handAnchor)
      .field("spriteLibrary", &CharacterController2D::spriteLibrary)
      .field("acceleration", &CharacterController2D::acceleration)
      .field("maxSpeed", &CharacterController2D::maxSpeed)
      .field("jumpForce", &CharacterController2D::jumpForce)
      .field("minFlipSpeed", &CharacterController2D::minFlipSpeed)
      .field("jumpGravityScale", &CharacterController2D::jumpGravityScale)
      .field("fallGravityScale", &CharacterController2D::fallGravityScale)
      .field("groundedGravityScale", &CharacterController2D::groundedGravityScale)
      .field("resetSpeedOnLand", &CharacterController2D::resetSpeedOnLand);
}

}  // namespace game
