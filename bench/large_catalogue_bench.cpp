// The game over a catalogue of 100,000 levels against the shipped one (docs/performance.md): a copy of the
// shipped resources whose catalogues hold N levels, the shipped scenes over and over under new ids, both
// files written as the level maker writes them (the scene catalogue indented, about 3.5 KB a level). "/0"
// is the shipped catalogue itself. Each folder is made once per process and removed at exit.
//   BM_FirstLevelStart           the play scene loaded and its level started with both catalogues read, as
//                                at a launch; baseline BM_Baseline_ParseCatalogues, nlohmann's parse of the
//                                same two files' bytes, already in memory
//   BM_LaterLevelStart           the same start with the catalogues kept, as a retry or the next level
//   BM_OpenLevelSelect           the level select loaded and its first frame run, the page of the next level
//   BM_PlayFrame                 one frame of the level in play
// The last three have the shipped catalogue ("/0") as their baseline.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/io/preference_store.h"
#include "game/data/catalogue_json.h"
#include "game/data/g.h"
#include "game/data/records.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/menus/level_select_ui.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

class LargeGameFolder {
 public:
  explicit LargeGameFolder(int levels) {
    root_ = fs::temp_directory_path() / fmt::format("mishap-bench-large-{}-{}", ::getpid(), levels);
    fs::remove_all(root_);
    fs::copy(MISHAP_RESOURCES, root_, fs::copy_options::recursive);
    game::GameData gd;
    game::readRecord(readFile(root_ / "game_data.json"), "game_data", gd);
    shipped_ = static_cast<int>(gd.levels.size());
    levels_ = levels > 0 ? levels : shipped_;
    if (levels > 0) {
      game::GameLevelData gld;
      std::string schema;
      game::readRecord(readFile(root_ / "game_level_data.json"), "game_level_data", gld, &schema);
      const std::vector<game::SceneData> shipped = std::move(gld.sceneData);
      gd.levels.clear();
      gd.dataConfigs.clear();
      gld.sceneData.clear();
      for (int id = 1; id <= levels; ++id) {
        gd.levels.push_back({id, 0, id});
        gd.dataConfigs.push_back({id, id, fmt::format("Hint of level {}", id), 1, 0});
        gld.sceneData.push_back(shipped[static_cast<std::size_t>(id - 1) % shipped.size()]);
        gld.sceneData.back().id = id;
      }
      writeFile(root_ / "game_data.json", game::writeRecord(gd, game::JsonWriter::Style::Indented));
      writeFile(root_ / "game_level_data.json",
                game::writeRecord(gld, game::JsonWriter::Style::Indented, schema));
    }
    // Dated back, as files that nobody is writing are, so the game may keep what it read.
    for (const char* file : {"game_data.json", "game_level_data.json"})
      fs::last_write_time(root_ / file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  ~LargeGameFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  // A level near the end whose scene is the one that the shipped catalogue's last level but two plays, so
  // that a start far down the large catalogue builds the same scene as the start it is compared with.
  int levelFarDown() const {
    const int shippedLevel = std::max(shipped_ - 2, 1);
    return shippedLevel + (levels_ - shippedLevel) / shipped_ * shipped_;
  }

  static const LargeGameFolder& of(int levels) {
    static std::map<int, std::unique_ptr<LargeGameFolder>> made;
    auto& folder = made[levels];
    if (!folder) folder = std::make_unique<LargeGameFolder>(levels);
    return *folder;
  }

 private:
  fs::path root_;
  int shipped_ = 0;  // levels in the shipped catalogue
  int levels_ = 0;   // levels in this one
};

std::unique_ptr<engine::HeadlessRunner> gameOver(const LargeGameFolder& folder) {
  engine::WorldOptions options;
  options.resourcesRoot = folder.root();
  options.seed = 1;
  options.logToStderr = false;
  auto runner = std::make_unique<engine::HeadlessRunner>(std::move(options));
  game::registerGameTypes(runner->world().registry());
  return runner;
}

// The play scene loaded and stepped until its game manager has started the stored level, straight into play.
bool startLevel(engine::HeadlessRunner& runner, int level) {
  engine::World& world = runner.world();
  world.prefs().setInt(game::G::LEVEL, level);
  world.prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  world.loadScene("PlayScene");
  runner.step(2);  // the load at the end of the first frame, the game manager's start in the second
  const game::GameManager* manager = game::GameManager::instance.get();
  return manager && manager->curLevel == level && world.failures() == 0;
}

void BM_FirstLevelStart(benchmark::State& state) {
  const LargeGameFolder& folder = LargeGameFolder::of(static_cast<int>(state.range(0)));
  auto runner = gameOver(folder);
  if (!startLevel(*runner, 1)) return state.SkipWithError("the level did not start");
  const int level = folder.levelFarDown();
  for (auto _ : state) {
    game::G::dc(runner->world()).ReadCataloguesAgain();
    if (!startLevel(*runner, level)) return state.SkipWithError("the level did not start");
  }
}
BENCHMARK(BM_FirstLevelStart)->ArgName("levels")->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Baseline_ParseCatalogues(benchmark::State& state) {
  const LargeGameFolder& folder = LargeGameFolder::of(static_cast<int>(state.range(0)));
  const std::string levels = readFile(folder.root() / "game_data.json");
  const std::string scenes = readFile(folder.root() / "game_level_data.json");
  for (auto _ : state) {
    const nlohmann::json a = nlohmann::json::parse(levels.begin(), levels.end());
    const nlohmann::json b = nlohmann::json::parse(scenes.begin(), scenes.end());
    if (a.at("levels").empty() || b.at("sceneData").empty()) return state.SkipWithError("empty catalogues");
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(&b);
  }
}
BENCHMARK(BM_Baseline_ParseCatalogues)->ArgName("levels")->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LaterLevelStart(benchmark::State& state) {
  const LargeGameFolder& folder = LargeGameFolder::of(static_cast<int>(state.range(0)));
  auto runner = gameOver(folder);
  if (!startLevel(*runner, 1)) return state.SkipWithError("the level did not start");
  const int level = folder.levelFarDown();
  for (auto _ : state)
    if (!startLevel(*runner, level)) return state.SkipWithError("the level did not start");
}
BENCHMARK(BM_LaterLevelStart)->ArgName("levels")->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_OpenLevelSelect(benchmark::State& state) {
  const LargeGameFolder& folder = LargeGameFolder::of(static_cast<int>(state.range(0)));
  auto runner = gameOver(folder);
  if (!startLevel(*runner, 1)) return state.SkipWithError("the level did not start");
  runner->world().prefs().setInt(game::G::LEVEL, folder.levelFarDown());
  engine::World& world = runner->world();
  for (auto _ : state) {
    world.loadScene("LevelSelectScene");
    runner->step(2);  // the load, then the select's start: the page built
    const engine::SceneObject* grid = world.find("Canvas/LevelSelect/Grid");
    if (!grid || grid->childCount() == 0) return state.SkipWithError("the level select shows no page");
  }
  if (world.failures() != 0) state.SkipWithError("the game reported errors");
}
BENCHMARK(BM_OpenLevelSelect)->ArgName("levels")->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_PlayFrame(benchmark::State& state) {
  auto runner = gameOver(LargeGameFolder::of(static_cast<int>(state.range(0))));
  if (!startLevel(*runner, 1)) return state.SkipWithError("the level did not start");
  // The same level (the shipped first one) in both, so that only the catalogue's size differs.
  for (auto _ : state)
    runner->step();
  if (runner->world().failures() != 0) state.SkipWithError("the game reported errors");
}
BENCHMARK(BM_PlayFrame)->ArgName("levels")->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
