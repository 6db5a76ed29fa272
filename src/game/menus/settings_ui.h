#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class Image;
class SceneObject;
struct Sprite;
}  // namespace engine

namespace game {

// An on/off switch widget: a track image on its own object and a knob that slides between two positions. It
// only shows a state and animates; the settings panel stores the setting (a press runs both).
class Switch : public engine::Component {
 public:
  std::shared_ptr<const engine::Sprite> spOnBg, spOffBg, spOnIcon, spOffIcon;
  engine::Handle<engine::Image> btnIcon;  // the knob
  bool IsOn = true;
  engine::Handle<engine::Image> img;  // the track, on the switch's own object

  static constexpr engine::Vec3 kOnKnob = {-29, -3, 0};  // reference pixels, the left end
  static constexpr engine::Vec3 kOffKnob = {29, -3, 0};
  static constexpr float kSlideSeconds = 0.5f;

  void Init(bool isOn);
  void Toggle();

  static void describe(engine::TypeBuilder<Switch>& t);

 protected:
  void onCreate() override;

 private:
  void showSprites();
};

// The settings panel: the sound and vibration switches, stored under "Audio" and "Haptics".
class SettingsUI : public engine::Component {
 public:
  engine::Handle<Switch> audioSwitch;
  engine::Handle<Switch> hapticsSwitch;
  bool audioOn = true;
  bool hapticsOn = true;
  engine::Handle<engine::SceneObject> bgMask;  // the backdrop behind the open panel

  void Show();
  void Hide();
  void ToggleAudio();
  void ToggleHaptics();

  static void describe(engine::TypeBuilder<SettingsUI>& t);

 protected:
  void onStart() override;
};

}  // namespace game
