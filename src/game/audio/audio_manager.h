#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// The game's sounds: a shared effects source, named sources and the sound switch. Its object survives scene
// loads; the first manager stays and later ones remove themselves.
class AudioManager : public engine::Component {
 public:
  static engine::Handle<AudioManager> instance;

  // The tap of a pressed control.
  void Tap();

  static void describe(engine::TypeBuilder<AudioManager>& t);

 protected:
  void onCreate() override;
};

}  // namespace game
