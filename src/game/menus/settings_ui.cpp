/*
 * Drives the on/off switches and the panel that turns their presses into stored preferences. At
 * start the panel reads the preferences into its flags and hands each flag to its switch through
 * Init. After that a press runs Switch::Toggle, which flips the picture, and the panel's own
 * toggle, which flips the flag and stores it. The two states are not compared again, so they agree
 * only as long as a press runs both. Sound changes are also passed to the audio manager and
 * comfort changes to Comfort::apply.
 */
#include "game/menus/settings_ui.h"

#include "engine/anim/tween.h"
#include "engine/core/presentation.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/menus/comfort.h"

namespace game {

// ---- Switch ----

void Switch::onCreate() {
  img = getComponent<engine::Image>();
}

void Switch::showSprites() {
  // The track is optional: with no Image on the switch's own object the handle from onCreate is
  // empty, and only the knob and the words change. The knob image is used untested, so a layout
  // must set it.
  if (engine::Image* track = img.get()) track->sprite = IsOn ? spOnBg : spOffBg;
  btnIcon->sprite = IsOn ? spOnIcon : spOffIcon;
  if (engine::Text* words = stateText.get()) words->text = IsOn ? onWord : offWord;
}

void Switch::Init(bool isOn) {
  IsOn = isOn;
  showSprites();
  // Placed outright, with no slide and no tap sound, so a stored state appears at rest.
  btnIcon->object().setLocalPosition(IsOn ? kOnKnob : kOffKnob);
}

void Switch::Toggle() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
  IsOn = !IsOn;
  showSprites();
  // The slide lasts 0.5 s times the motion scale, so a scale of 0.5 gives 0.25 s. Sprites and
  // words have already changed by now; only the knob's position takes time.
  const float slide = kSlideSeconds * engine::Presentation::current(world()).motionScale;
  // In real time: the settings open over a paused level too.
  engine::Tweens::of(world())
      .moveTo(btnIcon->object(), IsOn ? kOnKnob : kOffKnob, slide, engine::Space::Local)
      .unscaled();
}

void Switch::describe(engine::TypeBuilder<Switch>& t) {
  t.field("spOnBg", &Switch::spOnBg)
      .field("spOffBg", &Switch::spOffBg)
      .field("spOnIcon", &Switch::spOnIcon)
      .field("spOffIcon", &Switch::spOffIcon)
      .field("btnIcon", &Switch::btnIcon)
      .field("stateText", &Switch::stateText)
      .field("onWord", &Switch::onWord)
      .field("offWord", &Switch::offWord)
      .operation("Toggle", &Switch::Toggle);
}

// ---- SettingsUI ----

void SettingsUI::onStart() {
  // Exactly 1 is on here; the audio manager and the haptics count anything but 0 as on.
  audioOn = world().prefs().getInt(G::AUDIO, G::AUDIO_DEFAULT) == 1;
  audioSwitch->Init(audioOn);
  hapticsOn = world().prefs().getInt(G::HAPTICS, G::HAPTICS_DEFAULT) == 1;
  hapticsSwitch->Init(hapticsOn);
  const Comfort comfort = Comfort::read(world().prefs());
  tapToCarryOn = comfort.tapToCarry;
  reducedMotionOn = comfort.reducedMotion;
  captionsOn = comfort.captions;
  // Any stored size other than the large one shows as off, and the next press then stores the
  // large one.
  largeTextOn = comfort.textSize == Comfort::kTextSizeLarge;
  for (const auto& [widget, on] :
       {std::pair{&tapToCarrySwitch, tapToCarryOn}, std::pair{&reducedMotionSwitch, reducedMotionOn},
        std::pair{&captionsSwitch, captionsOn}, std::pair{&textSizeSwitch, largeTextOn}})
    if (Switch* shown = widget->get()) shown->Init(on);
}

void SettingsUI::Show() {
  // The backdrop is switched separately from the panel's own object, so Show and Hide must treat
  // both alike.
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
  // Told after the preference is written, since the call carries no value.
  if (AudioManager* audio = AudioManager::instance.get()) audio->UpdateAudioStatus();
}

void SettingsUI::ToggleHaptics() {
  hapticsOn = !hapticsOn;
  world().prefs().setInt(G::HAPTICS, hapticsOn ? 1 : 0);
}

void SettingsUI::toggleComfort(bool& flag, const std::string& key, int onValue, int offValue) {
  flag = !flag;
  // Stored before apply, which is handed only the world and not the new value.
  world().prefs().setInt(key, flag ? onValue : offValue);
  Comfort::apply(world());
}

void SettingsUI::ToggleTapToCarry() {
  toggleComfort(tapToCarryOn, G::TAP_TO_CARRY, 1, 0);
}

void SettingsUI::ToggleReducedMotion() {
  toggleComfort(reducedMotionOn, G::REDUCED_MOTION, 1, 0);
}

void SettingsUI::ToggleCaptions() {
  toggleComfort(captionsOn, G::CAPTIONS, 1, 0);
}

void SettingsUI::ToggleTextSize() {
  toggleComfort(largeTextOn, G::TEXT_SIZE, Comfort::kTextSizeLarge, Comfort::kTextSizeNormal);
}

void SettingsUI::describe(engine::TypeBuilder<SettingsUI>& t) {
  t.field("audioSwitch", &SettingsUI::audioSwitch)
      .field("hapticsSwitch", &SettingsUI::hapticsSwitch)
      .field("tapToCarrySwitch", &SettingsUI::tapToCarrySwitch)
      .field("reducedMotionSwitch", &SettingsUI::reducedMotionSwitch)
      .field("captionsSwitch", &SettingsUI::captionsSwitch)
      .field("textSizeSwitch", &SettingsUI::textSizeSwitch)
      .field("bgMask", &SettingsUI::bgMask)
      .operation("Show", &SettingsUI::Show)
      .operation("Hide", &SettingsUI::Hide)
      .operation("ToggleAudio", &SettingsUI::ToggleAudio)
      .operation("ToggleHaptics", &SettingsUI::ToggleHaptics)
      .operation("ToggleTapToCarry", &SettingsUI::ToggleTapToCarry)
      .operation("ToggleReducedMotion", &SettingsUI::ToggleReducedMotion)
      .operation("ToggleCaptions", &SettingsUI::ToggleCaptions)
      .operation("ToggleTextSize", &SettingsUI::ToggleTextSize);
}

}  // namespace game
