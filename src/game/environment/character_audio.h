#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/environment/ground_type.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// The side-view character's footsteps, jump and landing sounds, chosen by the ground under it.
class CharacterAudio : public engine::Component {
 public:
  engine::Handle<engine::AudioSource> footstepsAudioSource;
  engine::Handle<engine::AudioSource> jumpingAudioSource;
  std::vector<std::shared_ptr<const engine::AudioClip>> softSteps;
  std::vector<std::shared_ptr<const engine::AudioClip>> hardSteps;
  std::shared_ptr<const engine::AudioClip> softLanding;
  std::shared_ptr<const engine::AudioClip> hardLanding;
  std::shared_ptr<const engine::AudioClip> jump;
  float stepsTimeGap = 1;  // step-time between footsteps: seconds at full speed
  float stepsTimer = 0;

  // Called every physics step: the timer runs by the step's length times the speed, so steps come
  // faster the faster the character runs. Airborne, nothing plays and the timer keeps its value.
  void PlaySteps(GroundType groundType, float speedNormalized);
  void PlayJump();
  void PlayLanding(GroundType groundType);

  static void describe(engine::TypeBuilder<CharacterAudio>& t);

 private:
  static void playOnce(const engine::Handle<engine::AudioSource>& source,
                       const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace game
