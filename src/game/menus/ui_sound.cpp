/*
 * Plays named interface sounds through the audio manager and ties one of them to button presses.
 */
#include "game/menus/ui_sound.h"

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/audio/audio_manager.h"

namespace game {

void PlayUiSound(engine::World& world, std::string_view name) {
  AudioManager* audio = AudioManager::instance.get();
  if (!audio) return;
  std::shared_ptr<const engine::AudioClip> clip;
  try {
    clip = world.resources().tryLoad<engine::AudioClip>("Audio/" + std::string(name));
  } catch (const std::exception& e) {
    // An exception while loading ends here with clip still empty, so a bad sound file costs the
    // sound and not the press.
    world.log().error("sound {}: {}", name, e.what());
  }
  if (clip) audio->PlaySfx(clip, 0, 1);
}

void InstallButtonPressSound(engine::World& world) {
  // The listener keeps a reference to the world, so the world has to outlive it.
  engine::Button::setPressListener(world, [&world](engine::Button&) { PlayUiSound(world, kPressSound); });
}

}  // namespace game
