#pragma once

#include <memory>

#include "engine/core/world.h"

namespace engine {

// How the world is shown to the player, as the game's comfort settings ask: one per world, read where things
// move, emit and print. Panels' transitions take `motionScale` times their duration, particle effects emit
// `particleShare` of their particles, and texts are drawn `textScale` times their size (as far as their box
// lets them grow). All 1 unless the game sets them.
struct Presentation {
  float motionScale = 1;
  float particleShare = 1;
  float textScale = 1;

  static Presentation& of(World& world) {
    return world.global<Presentation>([] { return std::make_unique<Presentation>(); });
  }
  // The values in force; the defaults when the game never set any.
  static Presentation current(const World& world) {
    const Presentation* set = world.findGlobal<Presentation>();
    return set ? *set : Presentation{};
  }
};

}  // namespace engine
