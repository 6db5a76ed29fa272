/*
 * Turns the game's list of voices into interleaved stereo output. publish builds a snapshot and
 * swaps it in under the mutex; mix, holding the same mutex, lets reconcile fit a fresh snapshot to
 * the playing slots, then adds up the slots and limits the sum. Slots keep their own play head,
 * gain and fade between snapshots. They refer to clips by plain pointer, so the snapshot's keep
 * list has to hold those clips alive.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

namespace {
constexpr unsigned long long kKeepPublishes = 60;  // about a second of frames
constexpr double kMatchSeconds = 0.25;             // a play head this close to the game's is the same voice
constexpr float kGainSmoothing = 0.002f;           // per frame, towards the published gain
}  // namespace

AudioMixer::AudioMixer(int deviceRate) : deviceRate_(deviceRate > 0 ? deviceRate : 44100) {}

void AudioMixer::publish(const std::vector<AudioVoice>& voices, float speed) {
  ++publishes_;
  Snapshot next;
  next.voices.reserve(voices.size());
  for (const AudioVoice& v : voices)
    if (v.clip && v.clip->frameCount() > 0) {
      // Clips without frames are left out, so the mixing loop can rely on a length above 0.
      next.voices.push_back(v);
      recent_[v.clip] = publishes_;
    }
  // A clip last seen at publish 100 is still kept at 160 and dropped at 161.
  std::erase_if(recent_, [&](const auto& entry) { return entry.second + kKeepPublishes < publishes_; });
  next.keep.reserve(recent_.size());
  for (const auto& [clip, seen] : recent_)
    next.keep.push_back(clip);
  next.speed = speed;
  next.fresh = true;
  {
    std::lock_guard lock(mutex_);
    std::swap(published_, next);
  }
  // The set replaced is freed here, on the game thread.
}

// Reads published_ without locking: the caller must hold mutex_, as mix does for reconcile.
bool AudioMixer::kept(const AudioClip* clip) const {
  for (const auto& k : published_.keep)
    if (k.get() == clip) return true;
  return false;
}

void AudioMixer::reconcile() {
  for (Playing& p : playing_)
    p.claimed = false;
  for (const AudioVoice& v : published_.voices) {
    const AudioClip* clip = v.clip.get();
    const double frames = static_cast<double>(clip->frameCount());
    // At 44100 Hz and pitch 1 this is 11025 frames; a pitch of 2 doubles it.
    const double tolerance = kMatchSeconds * clip->sampleRate() * std::max(1.0f, std::abs(v.pitch));
    Playing* match = nullptr;
    for (Playing& p : playing_) {
      // A claimed slot is passed over, so two voices of one clip get a slot each; one already
      // fading out is not revived.
      if (p.clip != clip || !p.alive || p.claimed || p.oneShot != v.oneShot) continue;
      double d = std::abs(p.position - v.position);
      // Distance around the loop: in 44100 frames, heads at 44000 and 100 are 200 apart.
      if (v.looping) d = std::min(d, frames - d);
      if (d <= tolerance) {
        match = &p;
        break;
      }
    }
    if (!match) {
      auto free = std::find_if(playing_.begin(), playing_.end(), [](const Playing& p) { return !p.clip; });
      if (free == playing_.end()) continue;  // too many voices: the newest wait
      match = &*free;
      *match = Playing{};
      match->clip = clip;
      match->position = v.position;
      match->gain = v.gain;
      match->alive = true;
    }
    // A matched slot keeps its own position, so small differences from the game's play head cause
    // no jump.
    match->claimed = true;
    match->targetGain = v.gain;
    match->pitch = v.pitch;
    match->looping = v.looping;
    match->oneShot = v.oneShot;
    match->unscaled = v.unscaled;
  }
  for (Playing& p : playing_) {
    if (!p.clip) continue;
    // An unclaimed slot is not cleared here; mix fades it out first and then frees it.
    if (!p.claimed) p.alive = false;
    if (!kept(p.clip)) p = Playing{};  // its clip may be gone: stop at once
  }
}

void AudioMixer::mix(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
  std::lock_guard lock(mutex_);
  if (published_.fresh) {
    reconcile();
    published_.fresh = false;
  }
  const float fadeStep = 1.0f / (kFadeSeconds * static_cast<float>(deviceRate_));
  const float speed = published_.speed;
  for (Playing& p : playing_) {
    if (!p.clip) continue;
    const AudioClip& clip = *p.clip;
    const std::size_t count = clip.frameCount();
    const double length = static_cast<double>(count);
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device at pitch 1 and speed 1
    // moves by 0.5.
    const double step =
        static_cast<double>(p.pitch) * (p.unscaled ? 1.0f : speed) * clip.sampleRate() / deviceRate_;
    const bool stereo = clip.channels() == 2;
    // A step of 0, as at speed 0, fades the voice out too, but while it is alive its slot and
    // position remain for when it moves again.
    const float target = p.alive && step > 0 ? 1.0f : 0.0f;
    for (int f = 0; f < frames; ++f) {
      p.fade = p.fade < target ? std::min(target, p.fade + fadeStep) : std::max(target, p.fade - fadeStep);
      p.gain += (p.targetGain - p.gain) * kGainSmoothing;
      if (p.fade <= 0 && target <= 0) {
        if (!p.alive) p = Playing{};
        break;
      }
      const auto i = static_cast<std::size_t>(p.position);
      const float t = static_cast<float>(p.position - static_cast<double>(i));
      // The neighbour to blend with: the last frame of a loop blends into frame 0, otherwise it is
      // held.
      const std::size_t j = i + 1 < count ? i + 1 : (p.looping ? 0 : i);
      const float amp = p.gain * p.fade * kVoiceHeadroom;
      const float l0 = clip.sample(i, 0), l1 = clip.sample(j, 0);
      const float left = l0 + (l1 - l0) * t;
      float right = left;
      if (stereo) {
        const float r0 = clip.sample(i, 1), r1 = clip.sample(j, 1);
        right = r0 + (r1 - r0) * t;
      }
      out[2 * f] += left * amp;
      out[2 * f + 1] += right * amp;
      p.position += step;
      if (p.position >= length) {
        if (p.looping) {
          // Keeps the overshoot, so the loop stays in time: 10.25 in a clip of 10 frames becomes
          // 0.25.
          p.position = std::fmod(p.position, length);
        } else {
          p = Playing{};  // the clip has ended
          break;
        }
      }
    }
  }
  for (int s = 0; s < 2 * frames; ++s)
    out[s] = limit(out[s]);
}

float AudioMixer::limit(float sample) {
  const float size = std::abs(sample);
  if (size <= kLimiterKnee) return sample;
  // NaN fails the comparison above and so gets here; it becomes silence.
  if (std::isnan(size)) return 0;
  constexpr float room = kLimiterCeiling - kLimiterKnee;
  // Starts at the knee with slope 1 and flattens towards the ceiling, so the curve has no corner.
  return std::copysign(kLimiterKnee + room * std::tanh((size - kLimiterKnee) / room), sample);
}

}  // namespace engine
