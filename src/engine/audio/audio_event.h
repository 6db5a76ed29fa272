#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a source did, for the headless trace and for tests: a voice started or stopped, or the source paused
// or went on.
struct AudioEvent {
  enum class Kind { Started, Stopped, Paused, Resumed };

  Kind kind = Kind::Started;
  std::string objectPath;  // of the source's object: "AudioManager/BgSfx"
  std::string clip;        // the clip's name; for pause and resume the main voice's, or "" without one
  bool oneShot = false;
  float volume = 1;  // the voice's gain as heard at that moment: the source's, times a one-shot's scale

  // "started AudioManager/BgSfx drop", with " (one-shot)" for a one-shot.
  std::string text() const;
};

std::string_view toString(AudioEvent::Kind kind);

}  // namespace engine
