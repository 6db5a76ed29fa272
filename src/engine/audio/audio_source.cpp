/*
 * Keeps a source's voices as plain positions in clip frames and moves them by elapsed time; no
 * sound is produced here. Play requests meet in start(), which sets the main voice either waiting
 * or playing, while one-shots and fading voices live in lists of their own. advance() then moves
 * every voice and drops those that ended, and collectVoices() copies out what sounds at that
 * moment. State changes are reported as events through the audio system, so system_ must be set
 * before the first request or its events are dropped.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Seconds: a delay summed from float frame times may fall a hair short of the value it was given.
constexpr double kDelayTolerance = 1e-6;

float unitGain(float v) {
  return v > 1 ? 1 : v > 0 ? v : 0;  // NaN counts as 0
}

// Moves a voice on by `clipSeconds` of its clip; false when it ran off the end without looping.
bool move(double& position, const AudioClip& clip, double clipSeconds, bool looping) {
  // An empty clip has length 0, so even a looping voice ends here; std::fmod by 0 would make the
  // position NaN.
  const auto length = static_cast<double>(clip.frameCount());
  position += clipSeconds * clip.sampleRate();
  if (position < length) return true;
  if (!looping || length <= 0) return false;
  // One step can span several loops, which a single subtraction would not cover: at length 100,
  // position 90 plus 250 frames is 340 and wraps to 40.
  position = std::fmod(position, length);
  return true;
}

}  // namespace

// The system lists sources by raw pointer, so one destroyed while still registered has to take
// itself out.
AudioSource::~AudioSource() {
  if (registered_ && system_) system_->remove(*this);
}

void AudioSource::onCreate() {
  system_ = &AudioSystem::of(world());
}

void AudioSource::onEnable() {
  if (!system_) system_ = &AudioSystem::of(world());
  system_->add(*this);
  registered_ = true;
  if (playOnAwake && clip) Play();
}

// Stop() comes first so that the voices it cuts are still reported; clearing registered_ keeps the
// destructor from removing the source a second time.
void AudioSource::onDisable() {
  Stop();
  if (system_) system_->remove(*this);
  registered_ = false;
}

void AudioSource::Play() {
  start(clip, 0, "Play");
}

// A negative or NaN delay becomes 0, which starts the voice at once.
void AudioSource::PlayDelayed(float seconds) {
  start(clip, seconds > 0 ? seconds : 0, "PlayDelayed");
}

// A refused request returns before anything changes, so the voice already playing goes on.
void AudioSource::start(std::shared_ptr<const AudioClip> played, double delay, const char* operation) {
  if (refused(operation)) return;
  if (!played) {
    world().log().warning("{}: {}() without a clip", logName(), operation);
    return;
  }
  std::vector<AudioEvent> events;
  // Built before mainVoice_ is replaced, because it needs the old clip. A voice cut while still
  // waiting gets no Stopped, as its Started was never sent.
  if (main_ == Main::Playing)
    events.push_back(event(AudioEvent::Kind::Stopped, mainVoice_.clip.get(), false));
  paused_ = false;
  mainVoice_ = Voice{std::move(played), 0, 1};
  delay_ = delay;
  delayFrame_ = world().clock().frameCount();
  main_ = delay > 0 ? Main::Waiting : Main::Playing;
  if (main_ == Main::Playing)
    events.push_back(event(AudioEvent::Kind::Started, mainVoice_.clip.get(), false));
  emit(events);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (refused("PlayOneShot")) return;
  if (!oneShot) {
    world().log().warning("{}: PlayOneShot() without a clip", logName());
    return;
  }
  // Taken before the move below, which leaves oneShot empty.
  const AudioClip* played = oneShot.get();
  oneShots_.push_back(Voice{std::move(oneShot), 0, unitGain(volumeScale)});
  emit({event(AudioEvent::Kind::Started, played, true, oneShots_.back().scale)});
}

// A pending delay counts as something to pause. With only one-shots or fading voices left there is
// no main clip, and the event carries an empty clip name.
void AudioSource::Pause() {
  if (paused_ || (main_ == Main::Stopped && oneShots_.empty() && fading_.empty())) return;
  paused_ = true;
  emit({event(AudioEvent::Kind::Paused, mainVoice_.clip.get(), false)});
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  emit({event(AudioEvent::Kind::Resumed, mainVoice_.clip.get(), false)});
}

// Events are gathered before the voices are cleared, since they read the clips. Fading voices add
// none: StopWithFade() already reported them as stopped.
void AudioSource::Stop() {
  std::vector<AudioEvent> events;
  if (main_ == Main::Playing)
    events.push_back(event(AudioEvent::Kind::Stopped, mainVoice_.clip.get(), false));
  for (const Voice& v : oneShots_)
    events.push_back(event(AudioEvent::Kind::Stopped, v.clip.get(), true, v.scale));
  main_ = Main::Stopped;
  mainVoice_ = {};
  delay_ = 0;
  oneShots_.clear();
  fading_.clear();
  paused_ = false;
  emit(events);
}

void AudioSource::StopWithFade(float seconds) {
  // Written as a negation so that NaN also lands here; it also keeps a zero length out of the
  // division in Fading::gain().
  if (!(seconds > 0)) {
    Stop();
    return;
  }
  if (main_ == Main::Playing) {
    emit({event(AudioEvent::Kind::Stopped, mainVoice_.clip.get(), false)});
    // The loop flag is copied, so changing the field later does not affect a voice already fading.
    // The gain follows left / length: 0.5 s left of a 2 s fade gives 0.25.
    fading_.push_back(Fading{std::move(mainVoice_), loop, seconds, seconds});
  }
  main_ = Main::Stopped;
  // A clip left here in the Stopped state would make advance() report a Stopped event, even for a
  // voice that was only waiting.
  mainVoice_ = {};
  delay_ = 0;
}

bool AudioSource::isPlaying() const {
  return main_ != Main::Stopped && !paused_;
}

double AudioSource::time() const {
  return main_ == Main::Playing ? mainVoice_.position / mainVoice_.clip->sampleRate() : 0;
}

double AudioSource::speed() const {
  return pitch > 0 ? pitch : 0;  // NaN counts as 0
}

// Delays and fades count down in plain seconds, while positions move by clipSeconds, which
// includes the pitch. A pitch of 0 therefore holds the positions but still lets a fade run out.
void AudioSource::advance(double seconds) {
  if (paused_ || !(seconds > 0)) return;
  // State first, events after: a listener may call back into this source.
  std::vector<AudioEvent> events;
  const double clipSeconds = seconds * speed();
  if (main_ == Main::Waiting && world().clock().frameCount() > delayFrame_) {
    // With a delay of 0.05 s and steps of 0.02 s, the third step leaves -0.01, so the voice starts
    // 0.01 s in, or 0.02 clip seconds at pitch 2.
    delay_ -= seconds;
    if (delay_ <= kDelayTolerance) {
      // The part of the frame after the delay ran out already counts as playing.
      const double over = std::max(0.0, -delay_) * speed();
      delay_ = 0;
      main_ = Main::Playing;
      events.push_back(event(AudioEvent::Kind::Started, mainVoice_.clip.get(), false));
      // A very short clip can end within the step that starts it; its Started and Stopped then go
      // out together, in that order.
      if (!move(mainVoice_.position, *mainVoice_.clip, over, loop)) main_ = Main::Stopped;
    }
  } else if (main_ == Main::Playing) {
    if (!move(mainVoice_.position, *mainVoice_.clip, clipSeconds, loop)) main_ = Main::Stopped;
  }
  // Stopped with a clip still held means the voice ended during this step, because Stop() and
  // StopWithFade() both empty mainVoice_.
  if (main_ == Main::Stopped && mainVoice_.clip) {
    events.push_back(event(AudioEvent::Kind::Stopped, mainVoice_.clip.get(), false));
    mainVoice_ = {};
  }
  // A fading voice goes when its time is up or its unlooped clip ends, whichever comes first, and
  // without an event.
  std::erase_if(fading_, [&](Fading& f) {
    f.left -= seconds;
    return f.left <= 0 || !move(f.voice.position, *f.voice.clip, clipSeconds, f.looping);
  });
  std::erase_if(oneShots_, [&](Voice& v) {
    if (move(v.position, *v.clip, clipSeconds, false)) return false;
    events.push_back(event(AudioEvent::Kind::Stopped, v.clip.get(), true, v.scale));
    return true;
  });
  emit(events);
}

// Appends to `out` without clearing it, so one list can gather several sources. A muted source
// still adds its voices, at gain 0.
void AudioSource::collectVoices(std::vector<AudioVoice>& out, float masterGain) const {
  if (paused_) return;
  const float gain = mute ? 0 : unitGain(volume) * masterGain;
  const auto p = static_cast<float>(speed());
  if (main_ == Main::Playing)
    out.push_back({mainVoice_.clip, mainVoice_.position, gain, p, loop, false, unscaledTime});
  for (const Voice& v : oneShots_)
    out.push_back({v.clip, v.position, gain * v.scale, p, false, true, unscaledTime});
  for (const Fading& f : fading_)
    out.push_back({f.voice.clip, f.voice.position, gain * f.gain(), p, f.looping, false, unscaledTime});
}

std::vector<AudioVoice> AudioSource::voices() const {
  std::vector<AudioVoice> out;
  collectVoices(out, 1);
  return out;
}

bool AudioSource::refused(const char* operation) const {
  if (isActiveAndEnabled()) return false;
  world().log().warning("{}: {}() on a source that is not active and enabled", logName(), operation);
  return true;
}

float AudioSource::effectiveVolume() const {
  const float master = system_ ? system_->masterGain() : 1;
  return mute ? 0 : unitGain(volume) * master;
}

// Records the volume at the moment of the call, master gain included. `played` is read here, so
// its voice must still hold the clip; null gives an empty name.
AudioEvent AudioSource::event(AudioEvent::Kind kind, const AudioClip* played, bool oneShot,
                              float scale) const {
  return AudioEvent{kind, object().path(), played ? played->name() : std::string(), oneShot,
                    effectiveVolume() * scale};
}

void AudioSource::emit(const std::vector<AudioEvent>& events) const {
  if (!system_) return;
  for (const AudioEvent& e : events)
    system_->emit(e);
}

// The operations listed are the ones that take no arguments; PlayDelayed, PlayOneShot and
// StopWithFade are reached from C++ only as far as this description goes.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.repeatable()  // an object may play several sounds of its own
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("unscaledTime", &AudioSource::unscaledTime)
      .operation("Play", &AudioSource::Play)
      .operation("Pause", &AudioSource::Pause)
      .operation("UnPause", &AudioSource::UnPause)
      .operation("Stop", &AudioSource::Stop);
}

}  // namespace engine
