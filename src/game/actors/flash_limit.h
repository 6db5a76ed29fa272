#pragma once

#include <deque>
#include <string>

#include "engine/core/routine.h"

namespace engine {
class World;
}

namespace game {

// Every flashing effect of the game (a light that strikes, a bolt, a flash before a fall, a background that
// switches) waits for its turn here, so that the screen never flashes more than three times in any second,
// whatever the settings: a flash that would be the fourth within a second is held back until the first of
// them is a second old. One per world, counted in game time.
class FlashLimit {
 public:
  static constexpr int kMostPerWindow = 3;
  static constexpr double kWindowSeconds = 1;

  static FlashLimit& of(engine::World& world);

  // Seconds from `now` until a flash may start (0: at once).
  double waitFor(double now) const;
  // Counts a flash that starts at `now`.
  void record(double now);

  // Counts a flash that may start now, with its trace line, and says so; false (nothing counted) when it
  // must wait.
  static bool tryNow(engine::World& world, const std::string& source);
  // For a routine of the effect's owner: `co_await FlashLimit::turn(world(), "bolt");` waits until a flash
  // may start, counts it and writes a "flash" trace line with the source and how long it was held back.
  static engine::Routine turn(engine::World& world, std::string source);

 private:
  std::deque<double> recent_;  // start times of the last flashes, oldest first
};

}  // namespace game
