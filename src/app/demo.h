#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class HeadlessRunner;
}

namespace app {

// How one level of the demo went.
struct LevelOutcome {
  int level = 0;
  bool won = false;
  int reward = 0;    // the success panel's coins
  std::string note;  // why a level was not won

  // "level 1: won, reward 57" or "level 2: lost (no result within 6.5 s)".
  std::string text() const;
};

struct DemoHooks {
  std::function<void()> afterFrame;                  // after every frame the demo steps
  std::function<void(const LevelOutcome&)> onLevel;  // after every level
};

// Which levels the demo plays.
struct DemoPlan {
  std::optional<int> levels;     // how many, going round the catalogue; unset: each level of it once
  bool fromStoredLevel = false;  // begin at the stored level (and money) instead of setting level 1
  // False: the levels are only told to the hook, and none is kept, so that a run of many levels does not
  // grow with them.
  bool keepOutcomes = true;
};

// Plays every level of the catalogue by its answer, the way the hint knows it, with the player's input:
// waits for the play scene, leaves the start panel, chooses the answer's weather on cloud levels, drags the
// main control item onto the answer's event point, waits for the result and goes on to the next level.
// Starts from level 1 (or the stored level) in the scene `firstScene`; the world must have the game's types
// registered.
std::vector<LevelOutcome> runDemo(engine::HeadlessRunner& runner, const std::string& firstScene,
                                  const DemoHooks& hooks = {}, const DemoPlan& plan = {});

}  // namespace app
