#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace engine {
class ParticleEmitter;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

// The weather a cloud carries, drawn with it: rain drops and snowflakes hang below it and fall from it, gusts
// blow off its side. It follows the cloud's attribute each frame (the player's choice, and the hint's walk,
// which lends the cloud the answer's weather for a while) and goes while the cloud's own pictures are faded
// out. A child object "Weather" with a picture ("Sprite/cloud_rain", "cloud_snow", "cloud_wind") that bobs
// gently, and a particle effect; made on first need.
class WeatherLook : public engine::Component {
 public:
  static constexpr const char* kChildName = "Weather";
  static constexpr float kBobHeight = 0.05f;  // world units
  static constexpr float kBobPerSecond = 1.5f;

  AttributeType shown() const { return shown_; }

 protected:
  void update() override;

 private:
  void show(AttributeType attribute);
  bool cloudVisible() const;
  engine::SceneObject& child();

  engine::Handle<engine::SceneObject> child_;
  engine::Handle<engine::SpriteRenderer> picture_;
  engine::Handle<engine::ParticleEmitter> emitter_;
  AttributeType shown_ = AttributeType::None;
  engine::Vec3 place_;  // the picture's place, around which it bobs
  float clock_ = 0;     // scaled seconds since the weather was shown
};

}  // namespace game
