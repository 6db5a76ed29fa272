#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "game/environment/ground_type.h"

namespace engine {
class Animator;
class Collider2D;
class Rigidbody2D;
class SceneObject;
class SpriteLibrary;
struct SpriteLibraryAsset;
}  // namespace engine

namespace game {

class CharacterAudio;

// A keyboard-driven side-view character on a 2D rigid body: runs with acceleration up to a top speed,
// jumps from soft or hard ground, changes gravity while rising, falling and standing, faces where it goes,
// drags a physics tail and drives its animator ("Grounded", "RunningSpeed", "Jump") and its sounds.
// Keys are read each frame; movement happens in the physics steps.
class CharacterController2D : public engine::Component {
 public:
  static constexpr const char* kSoftGroundLayer = "Ground Soft";
  static constexpr const char* kHardGroundLayer = "Ground Hard";
  static constexpr engine::Vec3 kFlippedScale{-1, 1, 1};
  static constexpr float kFlippedRotation = 180;  // degrees: a half turn about the depth axis

  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::SceneObject> puppet;  // the visible body, mirrored by its local scale
  engine::Handle<CharacterAudio> audioPlayer;
  engine::Handle<engine::SceneObject> tailAnchor;
  engine::Handle<engine::Rigidbody2D> tailRigidbody;
  engine::Handle<engine::SceneObject> handAnchor;
  engine::Handle<engine::SpriteLibrary> spriteLibrary;
  float acceleration = 0;  // units/s² while a direction key is held
  float maxSpeed = 1;      // units/s, above 0
  float jumpForce = 0;     // upward impulse
  float minFlipSpeed = 0.1f;
  float jumpGravityScale = 1;
  float fallGravityScale = 1;
  float groundedGravityScale = 1;
  bool resetSpeedOnLand = false;

  bool CanMove() const { return canMove_; }
  void setCanMove(bool canMove) { canMove_ = canMove; }
  // Holds `item` in the hand, at the hand's own place and turn.
  void GrabItem(engine::SceneObject& item);
  // Re-skins the animated body with another sprite set.
  void SwapSprites(std::shared_ptr<const engine::SpriteLibraryAsset> asset);

  // Run-time state, read by tests and the trace.
  GroundType groundType() const { return groundType_; }
  bool isJumping() const { return isJumping_; }
  bool isFalling() const { return isFalling_; }
  bool isFlipped() const { return isFlipped_; }
  bool jumpInput() const { return jumpInput_; }
  engine::Vec2 movementInput() const { return movementInput_; }

  static void describe(engine::TypeBuilder<CharacterController2D>& t);

 protected:
  void onCreate() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void readGround();
  float move();
  void face();
  void jumpOrLand();
  void dragTail();
  void setGravity();

  engine::Handle<engine::Rigidbody2D> controllerRigidbody_;
  engine::Handle<engine::Collider2D> controllerCollider_;
  std::uint32_t softGroundMask_ = 0;
  std::uint32_t hardGroundMask_ = 0;
  engine::Vec2 movementInput_;
  bool jumpInput_ = false;
  engine::Vec2 prevVelocity_;
  GroundType groundType_ = GroundType::None;
  bool isFlipped_ = false;
  bool isJumping_ = false;
  bool isFalling_ = false;
  bool canMove_ = true;
};

}  // namespace game
