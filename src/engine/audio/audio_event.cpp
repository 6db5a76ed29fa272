/*
 * Turns audio events into one line of text: the kind and the object's path come first, then the
 * clip's name and the one-shot mark where they apply.
 */
#include "engine/audio/audio_event.h"

namespace engine {

std::string_view toString(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Started:
      return "started";
    case AudioEvent::Kind::Stopped:
      return "stopped";
    case AudioEvent::Kind::Paused:
      return "paused";
    case AudioEvent::Kind::Resumed:
      return "resumed";
  }
  return "?";
}

std::string AudioEvent::text() const {
  std::string out(toString(kind));
  out += ' ';
  out += objectPath;
  if (!clip.empty()) out += ' ' + clip;
  if (oneShot) out += " (one-shot)";
  return out;
}

}  // namespace engine
