#pragma once

namespace engine {
class PreferenceStore;
class World;
}  // namespace engine

namespace game {

// The player's comfort settings as stored: each switch is on only when its key holds exactly 1, as the
// sound and vibration switches are; a text size other than 150 is the authored size.
struct Comfort {
  bool tapToCarry = false;
  bool reducedMotion = false;
  bool captions = false;
  int textSize = kTextSizeNormal;

  static constexpr int kTextSizeNormal = 100;
  static constexpr int kTextSizeLarge = 150;
  // With reduced motion: panels and coins take this share of their time, particle effects emit this share.
  static constexpr float kReducedMotionTime = 0.4f;
  static constexpr float kReducedParticles = 0.35f;

  static Comfort read(const engine::PreferenceStore& prefs);
  // Sets how the world moves, emits and prints from the stored settings; the game calls it when a scene
  // begins and whenever a setting changes.
  static void apply(engine::World& world);
  static bool reducedMotionOn(engine::World& world);
};

}  // namespace game
