/*
 * Keeps the list of sources that add and remove maintain, moves them on once a frame in animate,
 * and gathers their voices on request with the master gain applied. Events go out through emit,
 * which keeps a throwing listener from breaking playback. A listener may change the list while
 * animate walks it, so removal takes one of two forms, chosen by animating_.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/core/world.h"

namespace engine {

AudioSystem& AudioSystem::of(World& world) {
  bool made = false;
  AudioSystem& system = world.global<AudioSystem>([&] {
    made = true;
    return std::make_unique<AudioSystem>(world);
  });
  // Joins the frame only when just made, so repeated calls do not add it again.
  if (made) world.addSystem(system);
  return system;
}

AudioSystem* AudioSystem::find(const World& world) {
  return world.findGlobal<AudioSystem>();
}

void AudioSystem::setMasterVolume(float volume) {
  masterVolume_ = volume > 1 ? 1 : volume > 0 ? volume : 0;  // NaN counts as 0
}

std::vector<AudioVoice> AudioSystem::voices() const {
  std::vector<AudioVoice> out;
  for (const AudioSource* s : sources_)
    if (s) s->collectVoices(out, masterGain());
  return out;
}

std::size_t AudioSystem::sourceCount() const {
  return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s; }));
}

void AudioSystem::animate(World& world) {
  const double seconds = world.clock().deltaTime();
  const double realSeconds = world.clock().unscaledDeltaTime();
  animating_ = true;
  // By index, over the sources there were when the frame's turn began: an event listener may add or remove
  // sources, and a source added now starts moving in the next frame.
  const std::size_t count = sources_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (AudioSource* s = sources_[i]) s->advance(s->unscaledTime ? realSeconds : seconds);
  animating_ = false;
  std::erase(sources_, nullptr);
}

void AudioSystem::add(AudioSource& source) {
  // A source already listed is not added twice, or it would advance twice a frame.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
  const auto it = std::find(sources_.begin(), sources_.end(), &source);
  if (it == sources_.end()) return;
  // While animate runs the slot is only emptied: erasing would shift the next source into the
  // current index, and the loop would skip it.
  if (animating_)
    *it = nullptr;
  else
    sources_.erase(it);
}

void AudioSystem::emit(const AudioEvent& event) {
  if (!onEvent) return;
  try {
    onEvent(event);
  } catch (const std::exception& e) {
    world_.log().error("audio: the event listener failed on \"{}\": {}", event.text(), e.what());
  } catch (...) {
    world_.log().error("audio: the event listener failed on \"{}\"", event.text());
  }
}

}  // namespace engine
