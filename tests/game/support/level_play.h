#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "game/data/g.h"
#include "game/game_types.h"

// Whole-level tests: a quiet game over a resource tree, the start of a level, a drag of the control item.
namespace test {

// A headless game over `resources`, with the game's types registered and nothing logged to stderr.
inline std::unique_ptr<engine::HeadlessRunner> quietGame(const std::string& resources) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.resourcesRoot = resources;
  auto runner = std::make_unique<engine::HeadlessRunner>(std::move(o));
  game::registerGameTypes(runner->world().registry());
  return runner;
}

// Loads the play scene on the stored level `level`, straight into play as a retry or the next level is (no
// start panel), and runs the frame in which the game manager starts it.
inline void playLevel(engine::HeadlessRunner& runner, int level) {
  runner.world().prefs().setInt(game::G::LEVEL, level);
  runner.world().prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  runner.world().loadScene("PlayScene");
  runner.step(2);
}

// A mouse drag between two world points, a frame each for the press, the move and the release.
inline void dragWorld(engine::HeadlessRunner& runner, engine::Vec3 from, engine::Vec3 to) {
  const auto screen = [&](engine::Vec3 p) { return engine::Camera::main(runner.world())->worldToScreen(p); };
  runner.mouseDown(screen(from));
  runner.step();
  runner.mouseMove(screen(to));
  runner.step();
  runner.mouseUp(screen(to));
  runner.step();
}

}  // namespace test
