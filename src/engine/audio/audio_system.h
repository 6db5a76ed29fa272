#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/audio/audio_event.h"
#include "engine/audio/audio_source.h"
#include "engine/core/frame_system.h"

namespace engine {

class World;

// Moves every active audio source's voices on once a frame, after the tweens, by the frame's scaled time. One
// per world, made and added to the frame by the first AudioSource, so nothing needs wiring. There is no
// device here: a mixer reads voices() and the master gain.
class AudioSystem : public FrameSystem {
 public:
  explicit AudioSystem(World& world) : world_(world) {}

  // The world's system, made and added to its frame on first use.
  static AudioSystem& of(World& world);
  // The world's system, or nullptr before the first source.
  static AudioSystem* find(const World& world);

  // The sound switch: scales (or silences) every voice without stopping any.
  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float volume);
  bool muted() const { return muted_; }
  void setMuted(bool muted) { muted_ = muted; }
  float masterGain() const { return muted_ ? 0.0f : masterVolume_; }

  // Every sounding voice of every active source, gains including the master gain.
  std::vector<AudioVoice> voices() const;
  std::size_t sourceCount() const;

  // Told of every voice that starts or stops and every pause and resume, as it happens. An exception from it
  // is logged and playback goes on.
  std::function<void(const AudioEvent&)> onEvent;

  void animate(World& world) override;

 private:
  friend class AudioSource;

  void add(AudioSource& source);
  void remove(AudioSource& source);
  void emit(const AudioEvent& event);

  World& world_;
  std::vector<AudioSource*> sources_;  // active and enabled ones; nulls while animate runs
  bool animating_ = false;
  float masterVolume_ = 1;  // linear gain 0 to 1, default 1
  bool muted_ = false;      // default false
};

}  // namespace engine
