#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace game {

// One coin of the reward flight. The flight scatters its start around the flight's start and moves it from
// there to the money counter.
class FlyCoin : public engine::Component {
 public:
  engine::Vec3 startPos;  // world position; set by the flight when the coin is made
  float range = 100;      // half-width of the square the start is scattered in, in world units

  static void describe(engine::TypeBuilder<FlyCoin>& t);
};

}  // namespace game
