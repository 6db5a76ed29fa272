#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {
class SceneObject;
}

namespace game {

// What the player sees and hears of a control item in the hand: a pick-up gives the pick sound and a small
// pop of the item's pictures; a drop that sets nothing off gives a dull knock and a small shake on the way
// home. Both move only the pictures below the item, never the item itself, whose place and scale belong to
// the drag. Added to a control item by the interaction controller on its first pick-up.
class ItemFeedback : public engine::Component {
 public:
  static constexpr float kPopSeconds = 0.18f;    // scaled
  static constexpr float kPopGrowth = 0.12f;     // at the top of the pop, of the pictures' size
  static constexpr float kShakeSeconds = 0.35f;  // scaled; well inside the item's 0.7 s return
  static constexpr float kShakeWidth = 0.15f;    // world units, at the start of the shake
  static constexpr float kShakeTurns = 4;        // to and fro in all

  void picked();
  void missed();

 protected:
  void onDisable() override { settle(); }

 private:
  struct Part {
    engine::Handle<engine::SceneObject> object;
    engine::Vec3 position, scale;
  };
  // The pictures below the item, as they stand before a pop or a shake; put back by settle().
  void takeParts();
  void settle();
  engine::Routine pop();
  engine::Routine shake();

  std::vector<Part> parts_;
};

}  // namespace game
