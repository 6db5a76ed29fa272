#include "game/menus/settings_ui.h"

#include "engine/anim/tween.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"

namespace game {

// ---- Switch ----

void Switch::onCreate() {
  img = getComponent<engine::Image>();
}

void Switch::showSprites() {
  if (engine::Image* track = img.get()) track->sprite = IsOn ? spOnBg : spOffBg;
  btnIcon->sprite = IsOn ? spOnIcon : spOffIcon;
}

void Switch::Init(bool isOn) {
  IsOn = isOn;
  showSprites();
  btnIcon->object().setLocalPosition(IsOn ? kOnKnob : kOffKnob);
}

void Switch::Toggle() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
  IsOn = !IsOn;
  showSprites();
  engine::Tweens::of(world()).moveTo(btnIcon->object(), IsOn ? kOnKnob : kOffKnob, kSlideSeconds,
                                     engine::Space::Local);
}

void Switch::describe(engine::TypeBuilder<Switch>& t) {
  t.field("spOnBg", &Switch::spOnBg)
      .field("spOffBg", &Switch::spOffBg)
      .field("spOnIcon", &Switch::spOnIcon)
      .field("spOffIcon", &Switch::spOffIcon)
      .field("btnIcon", &Switch::btnIcon)
      .operation("Toggle", &Switch::Toggle);
}

// ---- SettingsUI ----

void SettingsUI::onStart() {
  // Exactly 1 is on here; the audio manager and the haptics count anything but 0 as on.
  audioOn = world().prefs().getInt(G::AUDIO, G::AUDIO_DEFAULT) == 1;
  audioSwitch->Init(audioOn);
  hapticsOn = world().prefs().getInt(G::HAPTICS, G::HAPTICS_DEFAULT) == 1;
  hapticsSwitch->Init(hapticsOn);
}

void SettingsUI::Show() {
  if (engine::SceneObject* mask = bgMask.get()) mask->setActive(true);
  object().setActive(true);
}

void SettingsUI::Hide() {
  if (engine::SceneObject* mask = bgMask.get()) mask->setActive(false);
  object().setActive(false);
}

void SettingsUI::ToggleAudio() {
  audioOn = !audioOn;
  world().prefs().setInt(G::AUDIO, audioOn ? 1 : 0);
  if (AudioManager* audio = AudioManager::instance.get()) audio->UpdateAudioStatus();
}

void SettingsUI::ToggleHaptics() {
  hapticsOn = !hapticsOn;
  world().prefs().setInt(G::HAPTICS, hapticsOn ? 1 : 0);
}

void SettingsUI::describe(engine::TypeBuilder<SettingsUI>& t) {
  t.field("audioSwitch", &SettingsUI::audioSwitch)
      .field("hapticsSwitch", &SettingsUI::hapticsSwitch)
      .field("bgMask", &SettingsUI::bgMask)
      .operation("Show", &SettingsUI::Show)
      .operation("Hide", &SettingsUI::Hide)
      .operation("ToggleAudio", &SettingsUI::ToggleAudio)
      .operation("ToggleHaptics", &SettingsUI::ToggleHaptics);
}

}  // namespace game
