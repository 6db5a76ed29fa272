/*
 * Turns ground type and speed into one-shot sounds on two audio sources, one for footsteps and one
 * shared by jumps and landings. Footsteps are paced by a timer that PlaySteps advances on each
 * grounded call, while jumps and landings play at once.
 */
#include "game/environment/character_audio.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace game {

void CharacterAudio::playOnce(const engine::Handle<engine::AudioSource>& source,
                              const std::shared_ptr<const engine::AudioClip>& clip) {
  // A sound left unset is silent, and the source is not touched for it.
  if (clip) source->PlayOneShot(clip);
}

void CharacterAudio::PlaySteps(GroundType groundType, float speedNormalized) {
  if (groundType == GroundType::None) return;
  // With a 0.02 s physics step and half speed each call adds 0.01, so a gap of 1 takes about 100
  // calls.
  stepsTimer += world().clock().fixedDeltaTime() * speedNormalized;
  if (stepsTimer < stepsTimeGap) return;
  const auto& steps = groundType == GroundType::Hard ? hardSteps : softSteps;
  // A set without clips stays silent rather than picking from nothing.
  if (!steps.empty())
    playOnce(footstepsAudioSource,
             steps[static_cast<std::size_t>(world().random().range(0, static_cast<int>(steps.size())))]);
  // The timer restarts from zero, dropping any overshoot, and does so for an empty set too.
  stepsTimer = 0;
}

void CharacterAudio::PlayJump() {
  playOnce(jumpingAudioSource, jump);
}

void CharacterAudio::PlayLanding(GroundType groundType) {
  // Only Hard picks the hard sound; None falls to the soft one.
  playOnce(jumpingAudioSource, groundType == GroundType::Hard ? hardLanding : softLanding);
}

void CharacterAudio::describe(engine::TypeBuilder<CharacterAudio>& t) {
  t.field("footstepsAudioSource", &CharacterAudio::footstepsAudioSource)
      .required()
      .field("jumpingAudioSource", &CharacterAudio::jumpingAudioSource)
      .required()
      .field("softSteps", &CharacterAudio::softSteps)
      .field("hardSteps", &CharacterAudio::hardSteps)
      .field("softLanding", &CharacterAudio::softLanding)
      .field("hardLanding", &CharacterAudio::hardLanding)
      .field("jump", &CharacterAudio::jump)
      .field("stepsTimeGap", &CharacterAudio::stepsTimeGap);
}

}  // namespace game
