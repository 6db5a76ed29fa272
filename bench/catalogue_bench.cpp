// Reading the scene catalogue as DataCenter::Load does (parse, fill the records, build the id index) against
// parsing the same text with nlohmann/json alone. The difference is what the record reader adds on top of
// the parse. Then a level start's catalogue work, reusing unchanged catalogues, against reading them again
// (docs/performance.md).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "game/data/catalogue_json.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/data/records.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"

namespace {

// The largest generated catalogue: as many levels as fit a scene catalogue within the 16 MiB the game reads
// of a resource (each generated scene is about 11 KiB of indented text).
constexpr int kLargestLevels = 1000;
// The argument of the cases that start from the shipped catalogues, whatever their number of levels.
constexpr int kShipped = 0;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The levels and scenes a resources folder's catalogues hold, as the game counts them.
struct CatalogueCounts {
  std::size_t levels = 0, scenes = 0;
  std::uintmax_t sceneBytes = 0;
};

CatalogueCounts countCatalogues(const std::filesystem::path& root) {
  game::GameData gd;
  game::readRecord(readFile(root / "game_data.json"), "game_data", gd);
  gd.Init();
  game::GameLevelData gld;
  game::readRecord(readFile(root / "game_level_data.json"), "game_level_data", gld);
  gld.Init();
  return {gd.levelDict.size(), gld.sceneDataDict.size(),
          std::filesystem::file_size(root / "game_level_data.json")};
}

// The label of a case: which catalogues it reads.
std::string describe(const CatalogueCounts& counts) {
  return fmt::format("{} levels, {} scenes, {:.1f} MiB of scenes", counts.levels, counts.scenes,
                     static_cast<double>(counts.sceneBytes) / (1024.0 * 1024.0));
}

// A fixed sequence, so every run reads the same text.
class Sequence {
 public:
  int between(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  // Hundredths, as a designer types them: 3.47, -12.05.
  float fraction(int lo, int hi) { return static_cast<float>(between(lo * 100, hi * 100)) / 100.0f; }

 private:
  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::uint32_t state_ = 12345;
};

engine::Vec3 position(Sequence& seq) {
  return {seq.fraction(-20, 20), seq.fraction(-10, 10), seq.fraction(-2, 2)};
}

game::SceneData makeScene(int id, Sequence& seq) {
  game::SceneData scene;
  scene.id = id;
  scene.type = static_cast<game::ItemType>(seq.between(0, 1));
  for (int i = seq.between(2, 3); i > 0; --i)
    scene.bgNames.push_back(fmt::format("Scene{}/Background{}", id, i));
  for (int i = seq.between(2, 4); i > 0; --i)
    scene.audioNames.push_back(fmt::format("Audio/Effect{}", seq.between(1, 60)));
  game::ControlItem control;
  control.type = scene.type;
  control.attribute = static_cast<game::AttributeType>(seq.between(0, 3));
  control.name = scene.type == game::ItemType::Cloud ? "Cloud" : "Sun";
  control.pos = position(seq);
  scene.controlItems.push_back(control);
  for (int i = seq.between(3, 6); i > 0; --i)
    scene.sceneItems.push_back({position(seq), fmt::format("Scene{}/Item{}", id, i)});
  for (int p = seq.between(3, 5); p > 0; --p) {
    game::EventPoint point;
    point.pos = position(seq);
    point.raidusX = seq.fraction(0, 4);
    point.raidusZ = seq.fraction(0, 2);
    point.monitor = static_cast<game::MonitorType>(seq.between(0, 1));
    for (int e = seq.between(2, 4); e > 0; --e) {
      game::TiggerEvent event;
      event.ctrlItemType = scene.type;
      event.attribute = static_cast<game::AttributeType>(seq.between(0, 3));
      event.eventBgIndex = seq.between(0, static_cast<int>(scene.bgNames.size()) - 1);
      event.resultDelay = seq.fraction(0, 5);
      event.isDeath = seq.between(0, 3) == 0;
      for (int a = seq.between(1, 3); a > 0; --a)
        event.animaList.push_back({seq.between(0, static_cast<int>(scene.sceneItems.size()) - 1),
                                   seq.between(0, 4), seq.fraction(0, 3)});
      for (int a = seq.between(1, 2); a > 0; --a)
        event.audioList.push_back({static_cast<game::PlayAudio>(seq.between(0, 1)),
                                   seq.between(0, static_cast<int>(scene.audioNames.size()) - 1),
                                   seq.fraction(0, 2)});
      point.tiggerEvents.push_back(std::move(event));
    }
    scene.eventPoints.push_back(std::move(point));
  }
  scene.answer = {seq.between(0, static_cast<int>(scene.eventPoints.size()) - 1), 0};
  return scene;
}

// The catalogue text for `scenes` scenes, indented as the level maker saves it; made once per size.
const std::string& catalogueText(int scenes) {
  static std::map<int, std::string> texts;
  auto& text = texts[scenes];
  if (text.empty()) {
    Sequence seq;
    game::GameLevelData gld;
    for (int id = 1; id <= scenes; ++id)
      gld.sceneData.push_back(makeScene(id, seq));
    text = game::writeRecord(gld, game::JsonWriter::Style::Indented);
  }
  return text;
}

void BM_ReadSceneCatalogue(benchmark::State& state) {
  const int scenes = static_cast<int>(state.range(0));
  const std::string& text = catalogueText(scenes);
  for (auto _ : state) {
    // As DataCenter::Load: DataManager::ReadObject fills a record, Load moves it into a shared one and
    // indexes.
    game::GameLevelData record;
    game::readRecord(text, "game_level_data", record);
    auto gld = std::make_shared<game::GameLevelData>(std::move(record));
    gld->Init();
    if (gld->sceneDataDict.size() != static_cast<std::size_t>(scenes)) {
      state.SkipWithError("the index does not hold every scene");
      break;
    }
    benchmark::DoNotOptimize(gld.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadSceneCatalogue)
    ->Arg(kLargestLevels / 10)
    ->Arg(kLargestLevels)
    ->Unit(benchmark::kMillisecond);

void BM_Baseline_ParseJson(benchmark::State& state) {
  const int scenes = static_cast<int>(state.range(0));
  const std::string& text = catalogueText(scenes);
  for (auto _ : state) {
    const nlohmann::json root = nlohmann::json::parse(text.begin(), text.end());
    if (root.at("sceneData").size() != static_cast<std::size_t>(scenes)) {
      state.SkipWithError("the parse lost scenes");
      break;
    }
    benchmark::DoNotOptimize(&root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Baseline_ParseJson)
    ->Arg(kLargestLevels / 10)
    ->Arg(kLargestLevels)
    ->Unit(benchmark::kMillisecond);

// The catalogue work of a level start: DataCenter::Load as the play scene's game manager calls it, on a
// resources folder of its own holding the two catalogues (and an empty store). "/shipped": the shipped
// catalogues; "/1000": 1,000 levels, each with its configuration and a generated scene as above, the most
// that the game reads. The files are dated an hour back, as files that nobody is writing are, so the load may
// reuse what it read.
class CatalogueFolder {
 public:
  explicit CatalogueFolder(int levels) {
    root_ = std::filesystem::temp_directory_path() /
            fmt::format("mishap-bench-catalogues-{}-{}", ::getpid(), levels);
    std::filesystem::create_directories(root_);
    if (levels == kShipped) {
      for (const char* file : {"game_data.json", "game_level_data.json"})
        std::filesystem::copy_file(std::filesystem::path(MISHAP_RESOURCES) / file, root_ / file,
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
      game::GameData gd;
      for (int id = 1; id <= levels; ++id) {
        gd.levels.push_back({id, 0, id});
        gd.dataConfigs.push_back({id, id, fmt::format("Hint of level {}", id), 1, 0});
      }
      writeFile(root_ / "game_data.json", game::writeRecord(gd));
      writeFile(root_ / "game_level_data.json", catalogueText(levels));
    }
    counts_ = countCatalogues(root_);
    for (const char* file : {"game_data.json", "game_level_data.json"})
      std::filesystem::last_write_time(root_ / file,
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    log_.setStderr(false);
    prefs_ = std::make_unique<engine::PreferenceStore>(root_ / "prefs.sqlite", log_);
    resources_ = std::make_unique<engine::Resources>(root_);
    dc_ = std::make_unique<game::DataCenter>(log_, *prefs_, *resources_);
  }
  ~CatalogueFolder() {
    dc_.reset();
    prefs_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  game::DataCenter& dc() { return *dc_; }
  const CatalogueCounts& counts() const { return counts_; }

 private:
  std::filesystem::path root_;
  CatalogueCounts counts_;
  engine::Log log_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<game::DataCenter> dc_;
};

// Whether the game's data center holds every level and scene of the folder.
bool holdsAll(const game::DataCenter& dc, const CatalogueCounts& counts) {
  return dc.gd && dc.gld && dc.gd->levelDict.size() == counts.levels &&
         dc.gld->sceneDataDict.size() == counts.scenes;
}

void levelStart(benchmark::State& state, int levels, bool readAgain) {
  CatalogueFolder folder(levels);
  state.SetLabel(describe(folder.counts()));
  if (folder.counts().sceneBytes > engine::kMaxResourceBytes) {
    state.SkipWithError("the scene catalogue is larger than the game reads");
    return;
  }
  game::DataCenter& dc = folder.dc();
  dc.Load();
  for (auto _ : state) {
    if (readAgain) dc.ReadCataloguesAgain();  // every start parses both files, as before the reuse
    dc.Load();
    if (!holdsAll(dc, folder.counts())) {
      state.SkipWithError("the catalogues lost levels");
      break;
    }
    benchmark::DoNotOptimize(dc.gld.get());
  }
}

void BM_LevelStartCatalogues(benchmark::State& state, int levels) {
  levelStart(state, levels, false);
}
BENCHMARK_CAPTURE(BM_LevelStartCatalogues, shipped, kShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelStartCatalogues, 1000, kLargestLevels)->Unit(benchmark::kMicrosecond);

void BM_Baseline_LevelStartCataloguesReadAgain(benchmark::State& state, int levels) {
  levelStart(state, levels, true);
}
BENCHMARK_CAPTURE(BM_Baseline_LevelStartCataloguesReadAgain, shipped, kShipped)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Baseline_LevelStartCataloguesReadAgain, 1000, kLargestLevels)
    ->Unit(benchmark::kMicrosecond);

// A whole level start, as a retry or a next level makes it: the play scene loaded again and stepped until
// its game manager has started the level (the catalogues loaded, level 1's scene built, the HUD set).
// "/shipped": the shipped resources; "/1000": the same, with generated levels and scenes after the shipped
// ones up to 1,000 levels, so both play the same first level and differ only in the catalogues' size.
// Baseline: the same start with the catalogues read again each time.
class GameFolder {
 public:
  explicit GameFolder(int levels) {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / fmt::format("mishap-bench-game-{}-{}", ::getpid(), levels);
    fs::remove_all(root_);
    fs::copy(MISHAP_RESOURCES, root_, fs::copy_options::recursive);
    if (levels != kShipped) {
      game::GameData gd;
      game::readRecord(readFile(root_ / "game_data.json"), "game_data", gd);
      game::GameLevelData gld;
      std::string schema;
      game::readRecord(readFile(root_ / "game_level_data.json"), "game_level_data", gld, &schema);
      Sequence seq;
      for (int id = static_cast<int>(gd.levels.size()) + 1; id <= levels; ++id) {
        gd.levels.push_back({id, 0, id});
        gd.dataConfigs.push_back({id, id, fmt::format("Hint of level {}", id), 1, 0});
        gld.sceneData.push_back(makeScene(id, seq));
      }
      writeFile(root_ / "game_data.json", game::writeRecord(gd));
      writeFile(root_ / "game_level_data.json",
                game::writeRecord(gld, game::JsonWriter::Style::Indented, schema));
    }
    counts_ = countCatalogues(root_);
    for (const char* file : {"game_data.json", "game_level_data.json"})
      fs::last_write_time(root_ / file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  ~GameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::filesystem::path& root() const { return root_; }
  const CatalogueCounts& counts() const { return counts_; }

 private:
  std::filesystem::path root_;
  CatalogueCounts counts_;
};

void wholeLevelStart(benchmark::State& state, int levels, bool readAgain) {
  const GameFolder folder(levels);
  state.SetLabel(describe(folder.counts()));
  if (folder.counts().sceneBytes > engine::kMaxResourceBytes) {
    state.SkipWithError("the scene catalogue is larger than the game reads");
    return;
  }
  engine::WorldOptions options;
  options.resourcesRoot = folder.root();
  options.seed = 1;
  options.logToStderr = false;
  engine::HeadlessRunner runner(std::move(options));
  engine::World& world = runner.world();
  game::registerGameTypes(world.registry());
  world.loadScene("PlayScene");
  runner.step(2);
  for (auto _ : state) {
    if (readAgain) game::G::dc(world).ReadCataloguesAgain();
    world.loadScene("PlayScene");
    runner.step(2);  // the load at the end of the first frame, the game manager's start in the second
    const game::GameManager* manager = game::GameManager::instance.get();
    if (!manager || manager->curLevelData.dataId != 1 || !holdsAll(game::G::dc(world), folder.counts())) {
      state.SkipWithError("the level did not start");
      break;
    }
  }
  if (world.failures() != 0) state.SkipWithError("the game reported errors");
}

void BM_LevelStart(benchmark::State& state, int levels) {
  wholeLevelStart(state, levels, false);
}
BENCHMARK_CAPTURE(BM_LevelStart, shipped, kShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelStart, 1000, kLargestLevels)->Unit(benchmark::kMicrosecond);

void BM_Baseline_LevelStartReadAgain(benchmark::State& state, int levels) {
  wholeLevelStart(state, levels, true);
}
BENCHMARK_CAPTURE(BM_Baseline_LevelStartReadAgain, shipped, kShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Baseline_LevelStartReadAgain, 1000, kLargestLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
