#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_event.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

// One sounding voice of a source, as the mixer reads it.
struct AudioVoice {
  std::shared_ptr<const AudioClip> clip;
  double position = 0;  // frames into the clip, fractional
  float gain = 1;       // linear: the source's volume times the voice's scale; 0 when muted
  float pitch = 1;      // the position moves pitch x the clip's rate frames a second
  bool looping = false;
  bool oneShot = false;
  bool unscaled = false;  // moves on in real time: heard while the game is paused
};

// Plays clips on a scene object: one main voice (Play, PlayDelayed) and any number of one-shots over it.
// Playback follows the game's scaled time, so a paused game (time scale 0) holds every voice. A source that
// leaves the active hierarchy or is disabled stops all its voices; coming back does not resume them (unless
// playOnAwake starts the main voice again).
//
// Paused is its own state: isPlaying() is false while paused, isPaused() true, and time() keeps the position.
// One-shots do not count for isPlaying(), which is about the main voice only.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  std::shared_ptr<const AudioClip> clip;  // played by Play(); default none
  float volume = 1;          // linear gain 0 to 1 (clamped when used), default 1; read live by every voice
  float pitch = 1;           // playback speed, default 1: a clip of L seconds plays L / pitch; below 0 holds
  bool loop = false;         // the main voice wraps at the clip's end instead of stopping; default false
  bool playOnAwake = false;  // Play() each time the source becomes active and enabled; default false
  bool mute = false;         // voices go on silently (gain 0); default false
  // Plays in real time, not game time: the interface's sounds, heard while the game is paused (time scale 0).
  // Default false.
  bool unscaledTime = false;

  // Starts the main voice on `clip` from its beginning, ending what it played and any pending delay. The clip
  // is taken now: changing the field later does not change a voice already started. It also ends a pause, and
  // the one-shots go on. Refused, with a warning, on a source that is not active and enabled or has no clip.
  void Play();
  // As Play, but the voice starts after `seconds` of game time, counted from the end of the frame of the
  // request (so in the frame in which a routine or a delayed call of the same delay resumes); isPlaying() is
  // true while it waits.
  void PlayDelayed(float seconds);
  // Plays `oneShot` once from its beginning over whatever the source plays, at volume x volumeScale (0 to 1),
  // without disturbing the main voice or other one-shots. It ends at the clip's end and never loops.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  // Holds every voice and the pending delay where they are; UnPause() goes on from there. A one-shot started
  // while paused waits with the others. Nothing happens when nothing plays.
  void Pause();
  void UnPause();
  // Ends the main voice (or its delay) and every one-shot.
  void Stop();
  // Ends the main voice softly: the source counts as stopped at once (isPlaying() is false, Play() starts
  // afresh), while the voice goes on sounding, its gain falling linearly to 0 over `seconds` of game time.
  // A pending delay ends at once; one-shots play on to their end. Stop() and leaving the hierarchy cut the
  // fading voice too; a pause holds it. 0 or less is Stop().
  void StopWithFade(float seconds);

  // True while the main voice plays or waits for its delay, and the source is not paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the main voice's clip; 0 while stopped or waiting.
  double time() const;
  std::size_t oneShotCount() const { return oneShots_.size(); }
  // Voices dying away after StopWithFade.
  std::size_t fadingCount() const { return fading_.size(); }
  // The gain the main voice is heard at: the volume clamped to 0 to 1, 0 when muted, times the sound
  // switch's master gain.
  float effectiveVolume() const;

  // The voices that sound now (none while paused or waiting): the main voice, the one-shots, then the voices
  // fading out. Gains leave out the master volume; AudioSystem::voices() applies it.
  std::vector<AudioVoice> voices() const;
  void collectVoices(std::vector<AudioVoice>& out, float masterGain) const;

  static void describe(TypeBuilder<AudioSource>& t);

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // frames
    float scale = 1;      // of the source's volume
  };
  enum class Main { Stopped, Waiting, Playing };
  struct Fading {
    Voice voice;
    bool looping = false;
    double left = 0, length = 1;  // seconds of the fade
    float gain() const { return voice.scale * static_cast<float>(left / length); }
  };

  // Moves every voice on by `seconds` of game time; called by the system once a frame.
  void advance(double seconds);
  void start(std::shared_ptr<const AudioClip> played, double delay, const char* operation);
  bool refused(const char* operation) const;
  double speed() const;
  AudioEvent event(AudioEvent::Kind kind, const AudioClip* played, bool oneShot, float scale = 1) const;
  void emit(const std::vector<AudioEvent>& events) const;

  AudioSystem* system_ = nullptr;  // set in onCreate
  bool registered_ = false;        // in the system's list while active and enabled
  Main main_ = Main::Stopped;
  Voice mainVoice_;
  double delay_ = 0;  // seconds of game time left before the main voice starts
  // The frame of the request: a delay counts from the frames after it, as routines and delayed calls do,
  // however much of that frame comes after the request.
  std::uint64_t delayFrame_ = 0;
  std::vector<Voice> oneShots_;
  std::vector<Fading> fading_;
  bool paused_ = false;
};

}  // namespace engine
