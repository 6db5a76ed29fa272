// A frame of the side-view playground, drawing off: the character running to and fro over soft and hard
// ground with its tail on joints, the camera following, three parallax layers, the zone and the trigger.
// Its baseline is BM_Baseline_StepEmptyWorld (draw_bench.cpp), run beside it.

#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/game_types.h"

namespace {

constexpr int kFramesEachWay = 150;  // 2.5 s: from one end of the walk most of the way to the other

void BM_StepPlayground(benchmark::State& state) {
  engine::WorldOptions options;
  options.resourcesRoot = MISHAP_RESOURCES;
  options.seed = 4;
  options.logToStderr = false;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());
  engine::World& world = runner.world();
  world.loadScene("Playground");
  runner.step(30);
  engine::SceneObject* hero = world.find("Critter/Hero");
  engine::Rigidbody2D* body = hero ? hero->getComponent<engine::Rigidbody2D>() : nullptr;
  if (!body) {
    state.SkipWithError("the playground has no Critter/Hero with a rigid body");
    return;
  }
  engine::Key held = engine::Key::Right;
  runner.keyDown(held);
  int left = kFramesEachWay;
  long stood = 0;  // timed frames in which the character did not move
  for (auto _ : state) {
    runner.step();
    if (std::abs(body->velocity().x) < 0.01f) ++stood;
    if (--left == 0) {
      runner.keyUp(held);
      held = held == engine::Key::Right ? engine::Key::Left : engine::Key::Right;
      runner.keyDown(held);
      left = kFramesEachWay;
    }
  }
  // Turning round stands still for a frame or two each time; more means the keys did not reach it.
  if (stood > state.iterations() / 10 + 4)
    state.SkipWithError("the character stood still in the timed frames");
  if (world.failures() != 0) state.SkipWithError("an error escaped the game");
}
BENCHMARK(BM_StepPlayground)->Unit(benchmark::kMicrosecond);

}  // namespace
