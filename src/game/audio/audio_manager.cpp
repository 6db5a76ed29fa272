#include "game/audio/audio_manager.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "game/singleton.h"

namespace game {

engine::Handle<AudioManager> AudioManager::instance;

void AudioManager::onCreate() {
  if (claimInstance(instance, *this)) object().keepAcrossScenes();
}

void AudioManager::Tap() {}

void AudioManager::describe(engine::TypeBuilder<AudioManager>& t) {
  t.operation("Tap", &AudioManager::Tap);
}

}  // namespace game
