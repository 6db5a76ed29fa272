// The side-view playground: a frame stepped with drawing off (the character running to and fro over soft
// and hard ground with its tail on joints, the camera following, three parallax layers, the zone and the
// trigger), and a frame drawn by the software renderer at 1080 x 1920 by day and by night. Their baselines
// are BM_Baseline_StepEmptyWorld and BM_DrawBusyLevel (draw_bench.cpp), run beside them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/sdl/drawer.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/game_types.h"

namespace {

constexpr int kFramesEachWay = 150;  // 2.5 s: from one end of the walk most of the way to the other

std::unique_ptr<engine::HeadlessRunner> playground() {
  engine::WorldOptions options;
  options.resourcesRoot = MISHAP_RESOURCES;
  options.seed = 4;
  options.logToStderr = false;
  auto runner = std::make_unique<engine::HeadlessRunner>(std::move(options));
  game::registerGameTypes(runner->world().registry());
  runner->world().loadScene("Playground");
  return runner;
}

void BM_StepPlayground(benchmark::State& state) {
  auto owned = playground();
  engine::HeadlessRunner& runner = *owned;
  engine::World& world = runner.world();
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

// One frame of the playground drawn as it stands after this many frames from its start, the character at
// the start of the walk: 60, by day (the sun and its light); 900, by night (the moon, the stars, its light
// and a lantern's). The world does not step; the first draw, which rasterises the pictures, is not timed.
void BM_DrawPlayground(benchmark::State& state) {
  auto runner = playground();
  engine::World& world = runner->world();
  runner->step(static_cast<int>(state.range(0)));
  engine::OffscreenDrawer drawer(1080, 1920);
  drawer.draw(world);
  const engine::Pixels first = drawer.pixels();
  for (auto _ : state)
    drawer.draw(world);
  const engine::Pixels last = drawer.pixels();
  std::size_t colours = 0;  // distinct values in a sample of the picture: a scene, not a plain fill
  std::vector<std::uint32_t> seen;
  for (std::size_t i = 0; i < last.argb.size() && colours < 16; i += 997)
    if (std::find(seen.begin(), seen.end(), last.argb[i]) == seen.end()) {
      seen.push_back(last.argb[i]);
      ++colours;
    }
  if (first.argb != last.argb)
    state.SkipWithError("the frames drawn differ from one another");
  else if (colours < 16)
    state.SkipWithError("the picture is almost a plain fill");
  else if (world.failures() != 0)
    state.SkipWithError("an error escaped the game");
  state.counters["pictures"] = static_cast<double>(drawer.drawer().pictures().size());
}
BENCHMARK(BM_DrawPlayground)->Arg(60)->Arg(900)->Unit(benchmark::kMillisecond);

}  // namespace
