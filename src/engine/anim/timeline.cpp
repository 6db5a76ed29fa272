/*
 * Loads timelines from JSON and plays them on a scene object. Loading checks each track and works
 * out a length that covers them all. Playing moves a clock forward by the frame's time and lets
 * each track act on the step just made: activation tracks hold a state over a span, while
 * animation and sound tracks fire once at a moment. Play() makes the first step itself, at time 0,
 * and update() makes the others until the end is reached or the director is stopped or disabled.
 */
#include "engine/anim/timeline.h"

#include <algorithm>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/data_error.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "engine/io/trace.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads a time in seconds; an absent optional one is 0. The range is checked on the double, before
// it is narrowed to float.
float number(const json& j, const char* name, const std::string& file, const std::string& at, bool required) {
  const auto it = j.find(name);
  if (it == j.end()) {
    if (required) throw DataError(file, at + "." + name, "is missing");
    return 0;
  }
  if (!it->is_number()) throw DataError(file, at + "." + name, "must be a number, not " + describeJson(*it));
  const auto v = it->get<double>();
  if (v < 0 || v > 3600) throw DataError(file, at + "." + name, "must be 0 to 3600 seconds");
  return static_cast<float>(v);
}

std::string text(const json& j, const char* name, const std::string& file, const std::string& at,
                 bool required) {
  const auto it = j.find(name);
  if (it == j.end()) {
    if (required) throw DataError(file, at + "." + name, "is missing");
    return {};
  }
  if (!it->is_string()) throw DataError(file, at + "." + name, "must be a string, not " + describeJson(*it));
  return it->get<std::string>();
}

// Which members are required depends on the kind. Animation and sound tracks keep their single
// "time" in start, so the player can treat both alike.
TimelineTrack readTrack(const json& j, const ResourceFile& f, const std::string& at) {
  if (!j.is_object()) throw DataError(f.path, at, "must be an object");
  TimelineTrack t;
  const std::string kind = text(j, "kind", f.path, at, true);
  t.target = text(j, "target", f.path, at, false);
  if (kind == "activation") {
    t.kind = TimelineTrack::Kind::Activation;
    t.start = number(j, "start", f.path, at, true);
    t.end = number(j, "end", f.path, at, true);
    if (t.end < t.start) throw DataError(f.path, at + ".end", "must not come before start");
    // Switching off the player's own object would stop the timeline for good (it stops when disabled).
    if (t.target.empty() || t.target == ".")
      throw DataError(f.path, at + ".target",
                      "an activation track needs another object than the timeline's own");
  } else if (kind == "animation") {
    t.kind = TimelineTrack::Kind::Animation;
    t.start = number(j, "time", f.path, at, true);
    t.trigger = text(j, "trigger", f.path, at, true);
  } else if (kind == "sound") {
    t.kind = TimelineTrack::Kind::Sound;
    t.start = number(j, "time", f.path, at, true);
    const std::string clip = text(j, "clip", f.path, at, true);
    // Whatever the clip load throws is raised again as a data error at this track's "clip" member.
    try {
      t.clip = f.resources.load<AudioClip>(clip);
    } catch (const std::exception& e) {
      throw DataError(f.path, at + ".clip", e.what());
    }
  } else {
    throw DataError(f.path, at + ".kind",
                    "must be \"activation\", \"animation\" or \"sound\", not " + describeJson(j["kind"]));
  }
  return t;
}

}  // namespace

void addTimelineLoader(Resources& resources) {
  resources.addLoader<TimelineAsset>({".json"}, [](const ResourceFile& f) {
    const json j = parseJson(f.readText(), f.path);
    if (!j.is_object()) throw DataError(f.path, "", "must be an object");
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->path = f.path;
    const auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) throw DataError(f.path, "tracks", "must be a list");
    for (std::size_t i = 0; i < tracks->size(); ++i)
      timeline->tracks.push_back(readTrack((*tracks)[i], f, "tracks[" + std::to_string(i) + "]"));
    // The written duration can lengthen the timeline but not cut a track off: with an activation
    // ending at 5, a duration of 4 gives 5 and one of 8 gives 8.
    float last = 0;
    for (const auto& t : timeline->tracks)
      last = std::max(last, std::max(t.start, t.end));
    timeline->duration = std::max(last, number(j, "duration", f.path, "", false));
    return std::shared_ptr<const TimelineAsset>(std::move(timeline));
  });
}

void PlayableDirector::onStart() {
  if (playOnAwake) Play();
}

// Starts from 0 even when already playing. Moments at 0 act before this returns, and a timeline of
// length 0 is finished by then too.
void PlayableDirector::Play() {
  if (!timeline) return;
  playing_ = true;
  time_ = 0;
  ++plays_;
  Trace::emit(world(), "timeline_played", {{"object", object().path()}, {"timeline", timeline->path}});
  atStart_ = true;
  advanceTo(0);
}

// Leaves the time and the targets as they are; objects switched on by a track stay on.
void PlayableDirector::Stop() {
  playing_ = false;
}

void PlayableDirector::onDisable() {
  playing_ = false;
}

void PlayableDirector::update() {
  if (!playing_) return;
  advanceTo(time_ + world().clock().deltaTime());
}

// Tracks act on the moments in (time_, to]; the call from Play() takes the moments at 0 too, once (a frame
// of paused game time that follows moves nothing and must not play them again).
void PlayableDirector::advanceTo(float to) {
  const std::shared_ptr<const TimelineAsset> played = timeline;  // a track's callback may swap the field
  const float from = time_;
  const bool first = std::exchange(atStart_, false);
  // Held to the end, so that a long last frame still plays the moments that lie exactly on the
  // duration.
  to = std::min(to, played->duration);
  for (const TimelineTrack& t : played->tracks) {
    // Looked up anew on each step, so a target that is not there is passed over and takes part
    // once it exists.
    SceneObject* target = t.target.empty() || t.target == "." ? &object() : object().find(t.target);
    if (!target) continue;
    if (t.kind == TimelineTrack::Kind::Activation) {
      // On from start up to but not including end: for 1 to 3 it is on at 1 and off at 3. No end
      // lies beyond the duration, so the last step switches these targets off.
      const bool on = to >= t.start && to < t.end;
      // Enforced on each step, also against changes made elsewhere, but setActive() is called only
      // when the flag differs.
      if (target->activeSelf() != on) target->setActive(on);
      continue;
    }
    // A step from 0.98 to 1.02 plays a moment at 1; the next one starts from 1.02 and does not.
    // Excluding the step's start and including its end gives each moment to one step only.
    if (!(first ? t.start == 0 : t.start > from && t.start <= to)) continue;
    if (t.kind == TimelineTrack::Kind::Animation) {
      if (auto* animator = target->getComponent<Animator>()) animator->SetTrigger(t.trigger);
    } else if (auto* source = target->getComponent<AudioSource>(); source && source->isActiveAndEnabled()) {
      source->PlayOneShot(t.clip);
    }
  }
  time_ = to;
  if (time_ >= played->duration) playing_ = false;
}

void PlayableDirector::describe(TypeBuilder<PlayableDirector>& t) {
  t.field("timeline", &PlayableDirector::timeline).field("playOnAwake", &PlayableDirector::playOnAwake);
}

}  // namespace engine
