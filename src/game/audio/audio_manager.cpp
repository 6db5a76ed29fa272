/*
 * Plays, pauses, fades and stops sounds on three kinds of sources: one for music, one shared by
 * overlapping one-shots, and one child object per sound name, built on first use. PlaySfx records
 * each named source with its status and start volume, and the pause, stop and volume methods work
 * from those records. A cue list runs beside the sources on clock time alone, so soundingCues can
 * answer with sound off. onStart has to come before playback, as it picks the sources and reads
 * the switch into isAudio.
 */
#include "game/audio/audio_manager.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"
#include "game/singleton.h"

namespace game {

engine::Handle<AudioManager> AudioManager::instance;

namespace {
// Infinity compares later than every clock time, so such a cue sounds until StopSfx lowers its
// end.
constexpr double kForever = std::numeric_limits<double>::infinity();
}  // namespace

void AudioManager::onCreate() {
  claimInstance(instance, *this);
}

void AudioManager::onStart() {
  const auto sources = object().getComponents<engine::AudioSource>();
  srcBgm = sources.size() > 0 ? sources[0] : nullptr;
  srcSfx = sources.size() > 1 ? sources[1] : nullptr;
  // The shared source plays the interface's sounds, which must be heard on the pause panel too.
  if (srcSfx) srcSfx->unscaledTime = true;
  nameAudioDict.clear();
  audioStatusDict.clear();
  audioVolumeDict.clear();
  // Exactly 1 counts as on here; later switches count anything but 0 as on.
  isAudio = world().prefs().getInt(G::AUDIO, G::AUDIO_DEFAULT) == 1;
  object().keepAcrossScenes();
}

// Call this after the preference is written: it is read here and again in PlayBgm, which would
// otherwise pause the music instead of resuming it.
void AudioManager::UpdateAudioStatus() {
  if (world().prefs().getInt(G::AUDIO, G::AUDIO_DEFAULT) != 0) {
    RenewVolume();
    isAudio = true;
    PlayBgm();
  } else {
    SetSilent();
    isAudio = false;
    PauseBgm();
  }
}

// Changes the sources' volumes but not audioVolumeDict: a sound started at 0.6 drops to 0 here,
// and RenewVolume finds the 0.6 again.
void AudioManager::SetSilent() {
  for (auto& [name, source] : nameAudioDict)
    if (engine::AudioSource* s = source.get()) s->volume = 0;
}

void AudioManager::RenewVolume() {
  for (auto& [name, source] : nameAudioDict)
    if (engine::AudioSource* s = source.get())
      if (const auto v = audioVolumeDict.find(name); v != audioVolumeDict.end()) s->volume = v->second;
}

engine::AudioSource* AudioManager::find(const std::string& name) const {
  for (const auto& [n, source] : nameAudioDict)
    if (n == name) return source.get();
  return nullptr;
}

engine::AudioSource& AudioManager::GetAudioSource(const std::string& name) {
  if (engine::AudioSource* s = find(name)) return *s;
  engine::SceneObject& holder = world().createObject(name, &object());
  auto& source = holder.addComponent<engine::AudioSource>();
  nameAudioDict.emplace_back(name, &source);
  return source;
}

void AudioManager::PlaySfx(const std::string& audioName, ClipRef clip, float delay, float volumn, float pith,
                           bool loop) {
  if (!isAudio) {
    noteCue(audioName, clip, delay, pith, loop, true);  // unheard, but its caption shows
    return;
  }
  engine::AudioSource& source = GetAudioSource(audioName);
  if (source.isPlaying()) return;  // a running sound of this name is neither restarted nor replaced
  // The cue takes its copy of the clip before the move below empties it. An older cue of the name
  // is replaced even if it has not ended, such as a loop noted while sound was off.
  noteCue(audioName, clip, delay, pith, loop, false);
  source.clip = std::move(clip);
  source.volume = volumn;
  source.pitch = pith;
  source.loop = loop;
  if (delay > 0)
    source.PlayDelayed(delay);
  else
    source.Play();
  audioVolumeDict[audioName] = source.volume;
  audioStatusDict[audioName] = AudioStatus::Play;
}

void AudioManager::noteCue(const std::string& name, ClipRef clip, float delay, float pitch, bool loop,
                           bool keepLive) {
  const double now = world().clock().time();
  const auto same = std::find_if(cues_.begin(), cues_.end(), [&](const Cue& c) { return c.name == name; });
  if (same != cues_.end()) {
    if (keepLive && now < same->until) return;  // as a source that still plays is not replaced
    cues_.erase(same);
  }
  if (!clip) return;
  // A delay counts from the end of this frame, as the source's own delayed start does.
  const double from = now + std::max(delay, 0.0f);
  const double length = pitch > 0 ? clip->lengthSeconds() / pitch : kForever;
  cues_.push_back(Cue{name, std::move(clip), from, loop ? kForever : from + length});
}

std::vector<ClipRef> AudioManager::soundingCues() const {
  const double now = world().clock().time();
  std::vector<const Cue*> sounding;
  for (const Cue& c : cues_)
    if (c.from <= now && now < c.until) sounding.push_back(&c);
  // cues_ is in the order of the start calls, not of when sound begins: a cue noted at 10 with
  // delay 2 begins after one noted at 11 without delay. Ties keep the order of the calls.
  std::stable_sort(sounding.begin(), sounding.end(),
                   [](const Cue* a, const Cue* b) { return a->from < b->from; });
  std::vector<ClipRef> clips;
  for (const Cue* c : sounding)
    clips.push_back(c->clip);
  return clips;
}

void AudioManager::PlaySfx(ClipRef clip, float delay, float volume) {
  if (!isAudio) return;
  srcSfx->clip = clip;
  if (delay > 0)
    startRoutine(PlayOneShotDelayed(std::move(clip), delay, volume));
  else
    srcSfx->PlayOneShot(std::move(clip), volume);
}

// Taking the clip by value keeps it alive in the routine's frame during the wait.
engine::Routine AudioManager::PlayOneShotDelayed(ClipRef clip, float delay, float volume) {
  co_await engine::waitSeconds(delay);
  srcSfx->PlayOneShot(std::move(clip), volume);  // the switch is not looked at again
}

void AudioManager::StopSfx(const std::string& name) {
  const double now = world().clock().time();
  // Cutting the end before looking for a source also covers a name noted only while sound was off.
  // The minimum leaves a finished cue alone, and a cue still in its delay now ends before it
  // begins, so it never sounds.
  for (Cue& c : cues_)
    if (c.name == name) c.until = std::min(c.until, now);
  if (engine::AudioSource* s = find(name)) {
    if (s->loop)
      s->StopWithFade(kLoopFadeSeconds);  // a loop cut off mid-wave sounds like a fault
    else
      s->Stop();
    audioStatusDict[name] = AudioStatus::Stop;
  }
}

void AudioManager::StopAllSfx() {
  for (const auto& [name, source] : nameAudioDict)
    StopSfx(name);
}

void AudioManager::PauseSfx(const std::string& name) {
  engine::AudioSource* s = find(name);
  if (s && audioStatusDict[name] == AudioStatus::Play) {
    s->Pause();
    audioStatusDict[name] = AudioStatus::Pasue;
  }
}

// Resumes only what PauseSfx paused; a sound stopped in between has status Stop and stays silent.
void AudioManager::UnPauseSfx(const std::string& name) {
  engine::AudioSource* s = find(name);
  if (s && audioStatusDict[name] == AudioStatus::Pasue) {
    s->UnPause();
    audioStatusDict[name] = AudioStatus::Play;
  }
}

void AudioManager::SetAllPasue() {
  for (const auto& [name, source] : nameAudioDict)
    PauseSfx(name);
}

void AudioManager::SetAllUnPasue() {
  for (const auto& [name, source] : nameAudioDict)
    UnPauseSfx(name);
}

// The holder objects go first, while the list still leads to them. The volumes may stay behind:
// RenewVolume looks up only listed names, and PlaySfx overwrites the entry when a name is started
// again.
void AudioManager::ClearAudio() {
  for (const auto& [name, source] : nameAudioDict)
    if (engine::AudioSource* s = source.get()) s->object().destroy();
  nameAudioDict.clear();
  audioStatusDict.clear();
  cues_.clear();
}

// Asks the preference rather than isAudio, and tries resuming before starting, so paused music
// goes on from where it was.
void AudioManager::PlayBgm() {
  engine::AudioSource* music = srcBgm.get();
  if (!music) return;
  if (world().prefs().getInt(G::AUDIO, G::AUDIO_DEFAULT) == 0)
    music->Pause();
  else if (music->isPaused())
    music->UnPause();
  else if (!music->isPlaying() && music->clip && music->isActiveAndEnabled())
    music->Play();
}

void AudioManager::PauseBgm() {
  if (engine::AudioSource* music = srcBgm.get()) music->Pause();
}

void AudioManager::PlayMusic(ClipRef music) {
  engine::AudioSource* bgm = srcBgm.get();
  if (!bgm || !music) return;
  if (bgm->clip == music && (bgm->isPlaying() || bgm->isPaused() || !isAudio)) return;
  // The paused state has to end here, or PlayBgm would unpause instead of starting the new clip.
  if (bgm->isPaused())
    bgm->Stop();  // the music paused with the switch goes; the new one waits for the switch
  else
    bgm->StopWithFade(kMusicFadeSeconds);
  bgm->clip = std::move(music);
  bgm->loop = true;
  bgm->volume = musicVolume;
  if (isAudio) PlayBgm();
}

void AudioManager::StopMusic() {
  if (engine::AudioSource* bgm = srcBgm.get()) {
    bgm->StopWithFade(kMusicFadeSeconds);
    // Without a clip PlayBgm starts nothing, and a later PlayMusic of the same piece does not take
    // it for the current music.
    bgm->clip = nullptr;
  }
}

void AudioManager::describe(engine::TypeBuilder<AudioManager>& t) {
  t.field("tap", &AudioManager::tap)
      .field("pick", &AudioManager::pick)
      .field("tab", &AudioManager::tab)
      .field("ticking", &AudioManager::ticking)
      .field("musicVolume", &AudioManager::musicVolume)
      .operation("SetAllPasue", &AudioManager::SetAllPasue)
      .operation("SetAllUnPasue", &AudioManager::SetAllUnPasue)
      .operation("ClearAudio", &AudioManager::ClearAudio)
      .operation("PlayBgm", &AudioManager::PlayBgm)
      .operation("PauseBgm", &AudioManager::PauseBgm)
      .operation("StopMusic", &AudioManager::StopMusic)
      .operation("Tap", &AudioManager::Tap)
      .operation("Pick", &AudioManager::Pick)
      .operation("Tick", &AudioManager::Tick)
      .operation("UpdateAudioStatus", &AudioManager::UpdateAudioStatus);
}

void SceneAudio::describe(engine::TypeBuilder<SceneAudio>& t) {
  t.field("recordAudioList", &SceneAudio::recordAudioList).noNullItems();  // a record names each clip
}

}  // namespace game
