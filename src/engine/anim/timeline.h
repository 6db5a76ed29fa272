#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class AudioClip;
class Resources;

// A scripted sequence over time, read from a JSON file (docs/animation.md). Each track acts on an object
// found by its path below the player's object ("" is that object itself):
//  - activation: the object is active from `start` to `end` seconds and inactive before and after;
//  - animation: at `time`, the trigger `trigger` is set on the object's Animator;
//  - sound: at `time`, `clip` plays once over whatever the object's AudioSource plays.
struct TimelineTrack {
  enum class Kind { Activation, Animation, Sound };
  Kind kind = Kind::Activation;
  std::string target;
  float start = 0;  // activation: from; animation and sound: the moment
  float end = 0;    // activation only
  std::string trigger;
  std::shared_ptr<const AudioClip> clip;
};

struct TimelineAsset {
  std::string path;
  float duration = 0;  // seconds; at least the end of the last track
  std::vector<TimelineTrack> tracks;
};

// Reads timelines: a DataError names the file and the member of anything wrong, a missing clip among them.
void addTimelineLoader(Resources& resources);

// Plays a timeline on its object in scaled game time. Play() starts it from the beginning (again, when it
// is playing); a timeline that reaches its end stops there and leaves its objects as its last moment has
// them. Targets missing from the scene are skipped.
class PlayableDirector : public Component {
 public:
  std::shared_ptr<const TimelineAsset> timeline;  // what Play() plays; none plays nothing
  bool playOnAwake = false;                       // Play() when the object first becomes active

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  // How many times Play() has started the timeline.
  int playCount() const { return plays_; }

  static void describe(TypeBuilder<PlayableDirector>& t);

 protected:
  void onStart() override;
  void update() override;
  void onDisable() override;

 private:
  void advanceTo(float time);

  bool playing_ = false;
  float time_ = 0;
  bool atStart_ = false;  // the next advance is the play's first: the moments at 0 are due
  int plays_ = 0;
};

}  // namespace engine
