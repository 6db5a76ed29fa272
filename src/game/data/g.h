#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/io/log.h"
#include "engine/math/math.h"
// What goes with G wherever it is used: the data center it hands out, and the scene and message names.
#include "game/data/data_center.h"
#include "game/data/messages.h"
#include "game/data/scenes.h"

namespace engine {
class Camera;
class Random;
class SceneObject;
class World;
}  // namespace engine

namespace game {

// The game's constants, preference keys and small utilities.
struct G {
  // Preference keys and the item key of the money balance (which lives inside the "data_center" map).
  static inline const std::string AUDIO = "Audio";              // int, 1 = sound on
  static inline const std::string HAPTICS = "Haptics";          // int, 1 = vibration on
  static inline const std::string MONEY = "Money";              // item key, not a preference key
  static inline const std::string LEVEL = "Level";              // int, the player's level number from 1
  static inline const std::string DATA_CENTER = "data_center";  // string, the saved item map
  static inline const std::string FIRST_LOGIN_TIME = "first_login_time";  // string, decimal date value
  static inline const std::string LOGIN_TIME = "login_time";              // string, decimal date value
  static inline const std::string LOAD_START_UI = "load_start_ui";        // int, LOAD_YES or LOAD_NO

  // Comfort and access settings, each an int, absent = off (text size absent = 100).
  static inline const std::string TAP_TO_CARRY =
      "tap_to_carry";  // 1: a tap picks the item up, the next drops it
  static inline const std::string REDUCED_MOTION =
      "reduced_motion";                                     // 1: no shaking, short tweens, fewer particles
  static inline const std::string CAPTIONS = "captions";    // 1: a line of text for each sound cue
  static inline const std::string TEXT_SIZE = "text_size";  // percent of the authored text size: 100 or 150

  static constexpr int LOAD_YES = 1;  // the play scene opens on its start panel
  static constexpr int LOAD_NO = 0;   // the play scene goes straight into play

  // What the int keys read as when absent (a first launch).
  static constexpr int LEVEL_DEFAULT = 1;
  static constexpr int AUDIO_DEFAULT = 1;
  static constexpr int HAPTICS_DEFAULT = 1;
  static constexpr int LOAD_START_UI_DEFAULT = LOAD_YES;

  static constexpr float FLY_COINS_DURATION = 0.5f;  // seconds for reward coins to reach the money counter
  static inline const std::string CLOUD_LEVLE_TIP = "DRAG THE CLOUD";  // the name keeps its old spelling
  static inline const std::string SUN_LEVLE_TIP = "DRAG THE SUN";

  // The world's one data center, made (with an empty item map) on first use and kept for the world's life.
  static DataCenter& dc(engine::World& world);

  // Short money text: 1000 -> "1000", 1001 -> "1.0K", 1000001 -> "1.0M", 1000000001 -> "1.0B". One decimal,
  // rounded to nearest with ties away from zero; "." whatever the locale.
  static std::string FormatNum(int num);
  // Seconds as "mm:ss", each part at least two digits: 75 -> "01:15", 3600 -> "60:00".
  static std::string FormatTime(int num);
  // True with the given probability.
  static bool Guess(engine::Random& random, float probability);
  // Destroys (at the end of the frame) every child of the container.
  static void CleanContentContainer(engine::SceneObject& container);

  // Logs "name: [ a b ]" (no "name: " when the name is empty).
  template <class List>
  static void DebugArray(engine::Log& log, const List& list, std::string_view arrName) {
    std::string text;
    if (!arrName.empty()) text = fmt::format("{}: ", arrName);
    text += "[ ";
    for (const auto& element : list)
      text += fmt::format("{} ", element);
    text += ']';
    log.info(text);
  }

  // Fits the camera's vertical view size to the screen: 22 + (w / h) * -160/9, so 12 for 1080 x 1920 and
  // larger for narrower screens. A screen without area leaves the camera as it is.
  static void InitCameraSize(engine::Camera& camera, engine::Vec2 screenPixels);
  // The same for the world's main camera and screen; logs a warning when there is no main camera.
  static void InitCameraSize(engine::World& world);
};

}  // namespace game
