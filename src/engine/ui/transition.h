#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class CanvasGroup;

// Plays once each time its object becomes active: the alpha of the canvas group on the same object goes from
// `fromAlpha` to `toAlpha`, and the object slides onto its place from `slide` reference pixels off it, over
// `duration` seconds of real time (so a panel opened while the game is paused still comes in), eased out.
// A panel coming in: alpha 0 to 1. A screen cover going away: alpha 1 to 0 with `hideWhenDone`. Being
// switched off ends it where it would end. Needs a CanvasGroup on its object (one is added when there is
// none).
class Transition : public Component {
 public:
  float duration = 0.2f;      // seconds of real time; default 0.2
  float fromAlpha = 0;        // 0 to 1; default 0
  float toAlpha = 1;          // 0 to 1; default 1
  Vec2 slide;                 // reference pixels from its place at the start; default none
  bool hideWhenDone = false;  // switches its object off at the end; default false

  bool playing() const { return playing_; }
  // Ends the transition now, where it would end (tests, and a panel closed half-way).
  void finish();

  static void describe(TypeBuilder<Transition>& t);

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void apply(float t);
  CanvasGroup& group();

  bool playing_ = false;
  float elapsed_ = 0;
  Vec3 home_;  // the object's local position when it came in
};

}  // namespace engine
