#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// The last control action applied to a named source.
enum class AudioStatus { Play = 0, Pasue = 1, Stop = 2 };

using ClipRef = std::shared_ptr<const engine::AudioClip>;

// The game's one sound player, kept across scene loads: one-shot effects on a shared source, named sounds on
// sources of their own ("BgSfx", "OnShot1", ...), and a music source. It follows the "Audio" switch: off
// silences the named sources (they play on at volume 0), pauses the music and refuses new sounds; on restores
// their volumes and lets the music go on. Looping sounds and the music fade out when stopped.
class AudioManager : public engine::Component {
 public:
  static engine::Handle<AudioManager> instance;

  static constexpr float kLoopFadeSeconds = 0.4f;   // a looping named sound dies away over this when stopped
  static constexpr float kMusicFadeSeconds = 0.6f;  // music that stops or gives way to other music

  ClipRef tap, pick, tab, ticking;             // set in the template
  engine::Handle<engine::AudioSource> srcBgm;  // the first audio source on the manager's object
  engine::Handle<engine::AudioSource> srcSfx;  // the second: shared one-shot effects
  // Named sources in creation order; each sits on a child object named after it.
  std::vector<std::pair<std::string, engine::Handle<engine::AudioSource>>> nameAudioDict;
  std::map<std::string, AudioStatus> audioStatusDict;  // by source name
  std::map<std::string, float> audioVolumeDict;        // the volume each named source was last started with
  bool isAudio = true;
  float musicVolume = 0.45f;  // set in the template: the music sits under the effects, at the same loudness

  void UpdateAudioStatus();
  // A named sound; ignored while a sound of that name plays.
  void PlaySfx(const std::string& audioName, ClipRef clip, float delay, float volumn, float pith, bool loop);
  // A one-shot effect on the shared source; effects overlap.
  void PlaySfx(ClipRef clip, float delay, float volume);
  void StopSfx(const std::string& name);
  // Every named sound, as StopSfx does: a level's cues that are still sounding when it is left.
  void StopAllSfx();
  void PauseSfx(const std::string& name);
  void UnPauseSfx(const std::string& name);
  void SetAllPasue();
  void SetAllUnPasue();
  void ClearAudio();
  // Music on srcBgm: starts when the switch is on, resumes a paused one, leaves a playing one alone.
  void PlayBgm();
  void PauseBgm();
  // Loops `music` on srcBgm, the music before fading out under it; nothing when it already has that music.
  // While sound is off the music is only chosen, and PlayBgm starts it when sound comes back.
  void PlayMusic(ClipRef music);
  // Fades the music out.
  void StopMusic();
  // The clips of the named sounds' cues that sound now, the latest started last: with the sound off, those
  // that would sound, since a cue is kept whatever the switch says (the captions follow the cues).
  std::vector<ClipRef> soundingCues() const;
  void Tap() { PlaySfx(tap, 0, 1); }
  void Pick() { PlaySfx(pick, 0, 1); }
  void Tick() { PlaySfx(ticking, 0, 1); }

  static void describe(engine::TypeBuilder<AudioManager>& t);

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  engine::AudioSource* find(const std::string& name) const;
  engine::AudioSource& GetAudioSource(const std::string& name);
  void SetSilent();
  void RenewVolume();
  engine::Routine PlayOneShotDelayed(ClipRef clip, float delay, float volume);
  // Notes a named sound's cue; with `keepLive`, a cue of that name that still sounds is kept instead.
  void noteCue(const std::string& name, ClipRef clip, float delay, float pitch, bool loop, bool keepLive);

  // A named sound as a cue, heard or not: its clip, from and until when it sounds, in seconds of the clock's
  // scaled time (a loop until it is stopped).
  struct Cue {
    std::string name;
    ClipRef clip;
    double from = 0, until = 0;
  };
  std::vector<Cue> cues_;  // one per name, in the order of their latest start
};

// Authoring aid: the clips of a scene, which the level maker writes into the scene record's audio names.
class SceneAudio : public engine::Component {
 public:
  std::vector<ClipRef> recordAudioList;
  static void describe(engine::TypeBuilder<SceneAudio>& t);
};

}  // namespace game
