#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class Image;
class SceneObject;
struct Sprite;
class Text;
}  // namespace engine

namespace game {

// An on/off switch widget: a track image on its own object and a knob that slides between two positions, with
// its state in words beside it (so that it is not told by colour alone). It only shows a state and animates;
// the settings panel stores the setting (a press runs both).
class Switch : public engine::Component {
 public:
  std::shared_ptr<const engine::Sprite> spOnBg, spOffBg, spOnIcon, spOffIcon;
  engine::Handle<engine::Image> btnIcon;  // the knob
  bool IsOn = true;
  engine::Handle<engine::Image> img;       // the track, on the switch's own object
  engine::Handle<engine::Text> stateText;  // optional: shows onWord or offWord
  std::string onWord = "ON", offWord = "OFF";

  // Reference pixels. On is the right end, as on phones.
  static constexpr engine::Vec3 kOnKnob = {29, -3, 0};
  static constexpr engine::Vec3 kOffKnob = {-29, -3, 0};
  static constexpr float kSlideSeconds = 0.5f;

  void Init(bool isOn);
  void Toggle();

  static void describe(engine::TypeBuilder<Switch>& t);

 protected:
  void onCreate() override;

 private:
  void showSprites();
};

// The settings panel: the sound and vibration switches, stored under "Audio" and "Haptics", and the comfort
// switches (tap to carry, reduced motion, captions, large text), each optional in a layout.
class SettingsUI : public engine::Component {
 public:
  engine::Handle<Switch> audioSwitch;
  engine::Handle<Switch> hapticsSwitch;
  engine::Handle<Switch> tapToCarrySwitch, reducedMotionSwitch, captionsSwitch, textSizeSwitch;
  bool audioOn = true;
  bool hapticsOn = true;
  bool tapToCarryOn = false, reducedMotionOn = false, captionsOn = false, largeTextOn = false;
  engine::Handle<engine::SceneObject> bgMask;  // the backdrop behind the open panel

  void Show();
  void Hide();
  void ToggleAudio();
  void ToggleHaptics();
  void ToggleTapToCarry();
  void ToggleReducedMotion();
  void ToggleCaptions();
  void ToggleTextSize();  // 100 % or 150 %

  static void describe(engine::TypeBuilder<SettingsUI>& t);

 protected:
  void onStart() override;

 private:
  // Flips a comfort flag, stores it as 1 or 0 (the text size as 150 or 100) and applies it at once.
  void toggleComfort(bool& flag, const std::string& key, int onValue, int offValue);
};

}  // namespace game
