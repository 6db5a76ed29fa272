/*
 * Turns a requested strength into one performHapticFeedback call on an Android view. The float
 * overload reduces its value to a level, the enum overload checks the player's setting, and
 * SetVibratorAndroid picks the matching constant, setting up the world's state if needed. The
 * setting is checked only in the enum overload, so a direct call to SetVibratorAndroid pulses
 * regardless of it.
 */
#include "game/menus/haptics.h"

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"

namespace game {

HapticsState& Haptics::state(engine::World& world) {
  return world.global<HapticsState>([] { return std::make_unique<HapticsState>(); });
}

void Haptics::Feedback(engine::World& world, float intensity) {
  // The sign is dropped and the cast below cuts the fraction: -0.2 gives about 0.6 and so Light,
  // 0.5 gives about 1.5 and so Medium.
  const float steps = std::fabs(intensity) / 0.33f;  // single precision: 0.33 and 0.66 land on 1 and 2
  // Tested this way round so that NaN and huge values count as Heavy instead of overflowing the int.
  const int level = steps < 2 ? static_cast<int>(steps) : 2;
  Feedback(world, static_cast<HapticIntensity>(level));
}

void Haptics::Feedback(engine::World& world, HapticIntensity hapticIntensity) {
  // Read at every pulse, so switching vibration off in the settings takes effect at once.
  if (world.prefs().getInt(G::HAPTICS, G::HAPTICS_DEFAULT) == 0) return;
  SetVibratorAndroid(world, static_cast<int>(hapticIntensity));
}

void Haptics::SetVibratorAndroid(engine::World& world, int intensityLevel) {
  HapticsState& s = state(world);
  // The set-up writes to the same object that s refers to, so the constants read next are the ones
  // just fetched.
  if (!s.androidInited) InitVibratorAndroid(world);
  const int constant = intensityLevel == 0   ? s.HapticFeedbackLight
                       : intensityLevel == 1 ? s.HapticFeedbackMedium
                                             : s.HapticFeedbackHeavy;
  engine::AndroidBridge::of(world).callBool(s.playerView, "performHapticFeedback", {constant});
}

void Haptics::InitVibratorAndroid(engine::World& world) {
  HapticsState& s = state(world);
  s.androidInited = true;
  engine::AndroidBridge& bridge = engine::AndroidBridge::of(world);
  const engine::AndroidClass constants = bridge.findClass("android.view.HapticFeedbackConstants");
  s.HapticFeedbackLight = bridge.getStaticInt(constants, "LONG_PRESS");
  s.HapticFeedbackMedium = bridge.getStaticInt(constants, "VIRTUAL_KEY");
  s.HapticFeedbackHeavy = bridge.getStaticInt(constants, "KEYBOARD_TAP");
  // The view is reached in two steps: a static field of the player class holds the activity, and a
  // field of that activity holds the view. Only the view is kept.
  const engine::AndroidClass player = bridge.findClass(engine::AndroidBridge::kPlayerClass);
  const engine::AndroidObject activity =
      bridge.getStaticObject(player, engine::AndroidBridge::kCurrentActivityField);
  s.playerView = bridge.getObject(activity, engine::AndroidBridge::kPlayerViewField);
  world.log().info("Haptics::InitVibratorAndroid!");
}

}  // namespace game
