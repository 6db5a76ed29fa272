#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/demo.h"
#include "engine/audio/audio_clip.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "game/game_types.h"

namespace {

// The demo over the shipped catalogue twice: the sounds that the game keeps decoded are those of the levels
// at hand, not of every level played so far, so the second round holds no more than the first and no level
// holds every sound the run has heard.
TEST(DemoMemory, SoundsOfLevelsPlayedBeforeAreLetGo) {
  engine::WorldOptions options;
  options.resourcesRoot = MISHAP_RESOURCES;
  options.seed = 1;
  options.logToStderr = false;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());

  std::set<std::string> heard;    // every sound decoded during the run
  std::vector<std::size_t> held;  // the samples kept decoded at the end of each level
  app::DemoHooks hooks;
  hooks.onLevel = [&](const app::LevelOutcome&) {
    std::size_t samples = 0;
    for (const auto& [path, clip] : runner.world().resources().loaded<engine::AudioClip>()) {
      heard.insert(path);
      samples += clip->sampleCount();
    }
    held.push_back(samples);
  };
  hooks.afterFrame = [&] {
    for (const auto& [path, clip] : runner.world().resources().loaded<engine::AudioClip>())
      heard.insert(path);
  };
  app::DemoPlan plan;
  plan.levels = 48;
  const std::vector<app::LevelOutcome> levels = app::runDemo(runner, "StartScene", hooks, plan);
  ASSERT_EQ(levels.size(), 48u);
  for (const app::LevelOutcome& level : levels)
    EXPECT_TRUE(level.won) << level.text();

  const auto firstRound = std::max_element(held.begin(), held.begin() + 24);
  const auto secondRound = std::max_element(held.begin() + 24, held.end());
  EXPECT_LE(*secondRound, *firstRound) << "the second round kept more sounds than the first";
  EXPECT_LT(runner.world().resources().loaded<engine::AudioClip>().size(), heard.size())
      << "every sound heard is still kept";
}

}  // namespace
