#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"

namespace engine {

class Resources;
class SceneObject;

// A prepared animation: curves over a length of time, played by an Animator state. Read from JSON; the
// format is in docs/animation.md.
class AnimationClip {
 public:
  std::string path;                    // resource path: "Anim/Clips/Explode"
  float length = 0;                    // seconds, at least 0; default the time of the last key
  bool loop = false;                   // starts again after `length`; default false
  std::vector<AnimationCurve> curves;  // in file order, vectors and colours split by channel

  // The time inside the clip for the time spent playing it: wrapped when looping, else held at the end.
  float clipTime(float playedSeconds) const;
  // Sets every curve's property on the objects below `animated`. Curves whose object is missing do nothing.
  void sample(SceneObject& animated, float playedSeconds) const;
};

// Makes Resources load clips (".json"). Sprite curves load their sprites, so sprites need their loader too.
void addAnimationClipLoader(Resources& resources);

}  // namespace engine
