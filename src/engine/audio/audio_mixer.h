#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_source.h"

namespace engine {

class AudioClip;

// Mixes the game's voices into interleaved stereo float frames for an audio device. The game thread
// publishes the voices once a frame; the device's thread mixes from the last published set with its own play
// heads, so that playback runs smoothly between frames. A voice that appears fades in, one that goes (or
// jumps to another place) fades out, over a few milliseconds, so that starts and stops do not click.
// mix() takes a lock only for the length of one buffer and allocates nothing.
//
// The sum stays under full scale: each voice enters the mix with some headroom, and a soft limiter on the
// master rounds off what still goes over the knee, towards a ceiling it does not pass. The limiter has no
// memory, so a loud moment does not turn down what follows it (no pumping), and below the knee the mix is
// left exactly as it is. It needs no device: tests mix into a buffer.
class AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;
  static constexpr float kFadeSeconds = 0.004f;
  static constexpr float kVoiceHeadroom = 0.708f;  // -3 dB: each voice's gain in the mix
  static constexpr float kLimiterKnee = 0.85f;     // the master is untouched up to here
  static constexpr float kLimiterCeiling = 0.98f;  // and stays under this (-0.18 dBFS) however loud

  // The master's soft limiter on one sample: linear up to the knee, then bending smoothly (with no kink at
  // the knee) towards the ceiling. A sample that is not a number comes out silent.
  static float limit(float sample);

  explicit AudioMixer(int deviceRate);

  // Game thread. `speed` is the game's time scale: voices are held (silent) at 0.
  void publish(const std::vector<AudioVoice>& voices, float speed);
  // Device thread: writes `frames` stereo frames (2 x frames floats) into `out`.
  void mix(float* out, int frames);

 private:
  struct Playing {
    const AudioClip* clip = nullptr;  // kept alive by the published snapshot's `keep`; empty: a free slot
    double position = 0;              // frames into the clip
    float gain = 0, targetGain = 0;
    float pitch = 1;
    float fade = 0;      // 0 silent to 1 full
    bool alive = false;  // still in the published set; false: fading out
    bool looping = false;
    bool oneShot = false;
    bool unscaled = false;  // plays on while the game is paused
    bool claimed = false;
  };
  struct Snapshot {
    std::vector<AudioVoice> voices;
    std::vector<std::shared_ptr<const AudioClip>> keep;  // every clip a play head may still read
    float speed = 1;
    bool fresh = false;
  };
  void reconcile();
  bool kept(const AudioClip* clip) const;

  int deviceRate_;
  std::mutex mutex_;
  Snapshot published_;                         // guarded by mutex_
  std::array<Playing, kMaxVoices> playing_{};  // the device thread's
  // Game thread only: clips heard lately, with the publish count when they were last in the set.
  std::map<std::shared_ptr<const AudioClip>, unsigned long long> recent_;
  unsigned long long publishes_ = 0;
};

}  // namespace engine
