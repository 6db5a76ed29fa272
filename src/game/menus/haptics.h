#pragma once

#include "engine/platform/android_bridge.h"

namespace engine {
class World;
}

namespace game {

enum class HapticIntensity { Light = 0, Medium = 1, Heavy = 2 };

// The Android side of the haptics, set up once at the first pulse. Kept per world rather than in statics,
// since a process may run several worlds (tests).
struct HapticsState {
  bool androidInited = false;  // set once, before the set-up, so a failed set-up is not repeated
  int HapticFeedbackLight = 0;
  int HapticFeedbackMedium = 0;
  int HapticFeedbackHeavy = 0;
  engine::AndroidObject playerView;  // performs the feedback
};

// A short haptic pulse of one of three strengths, while the player's vibration setting is on.
struct Haptics {
  // |intensity| below 0.33 is Light, below 0.66 Medium, else Heavy.
  static void Feedback(engine::World& world, float intensity);
  static void Feedback(engine::World& world, HapticIntensity hapticIntensity);

  // Sets up the Android side on first use, then performs the feedback (0 Light, 1 Medium, else Heavy).
  // Android failures (engine::AndroidError) reach the caller.
  static void SetVibratorAndroid(engine::World& world, int intensityLevel);
  // Reads the feedback constants and the player view.
  static void InitVibratorAndroid(engine::World& world);

  static HapticsState& state(engine::World& world);
};

}  // namespace game
