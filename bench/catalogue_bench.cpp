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
BENCHMARK(BM_ReadSceneCatalogue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_Baseline_ParseJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The catalogue work of a level start: DataCenter::Load as the play scene's game manager calls it, on a
// resources folder of its own holding the two catalogues (and an empty store). "/4": the shipped catalogues;
// "/10000": 10,000 levels, each with its configuration and a generated scene as above. The files are dated
// an hour back, as files that nobody is writing are, so the load may reuse what it read.
class CatalogueFolder {
 public:
  explicit CatalogueFolder(int levels) {
    root_ = std::filesystem::temp_directory_path() /
            fmt::format("mishap-bench-catalogues-{}-{}", ::getpid(), levels);
    std::filesystem::create_directories(root_);
    if (levels == 4) {
      for (const char* file : {"game_data.json", "game_level_data.json"})
        std::filesystem::copy_file(std::filesystem::path(MISHAP_RESOURCES) / file, root_ / file,
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
      game::GameData gd;
      for (int id = 1; id <= levels; ++id) {
        gd.levels.push_back({id, 0, id});
        gd.dataConfigs.push_back({id, id, fmt::format("Hint of level {}", id), 1, 0});
      }
      write("game_data.json", game::writeRecord(gd));
      write("game_level_data.json", catalogueText(levels));
    }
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

 private:
  void write(const char* file, const std::string& text) const {
    std::ofstream(root_ / file, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  std::filesystem::path root_;
  engine::Log log_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  std::unique_ptr<engine::Resources> resources_;
  std::unique_ptr<game::DataCenter> dc_;
};

void levelStart(benchmark::State& state, bool readAgain) {
  const int levels = static_cast<int>(state.range(0));
  CatalogueFolder folder(levels);
  game::DataCenter& dc = folder.dc();
  dc.Load();
  for (auto _ : state) {
    if (readAgain) dc.ReadCataloguesAgain();  // every start parses both files, as before the reuse
    dc.Load();
    if (dc.gd->levelDict.size() != static_cast<std::size_t>(levels) || !dc.gld->scene(levels)) {
      state.SkipWithError("the catalogues lost levels");
      break;
    }
    benchmark::DoNotOptimize(dc.gld.get());
  }
}

void BM_LevelStartCatalogues(benchmark::State& state) {
  levelStart(state, false);
}
BENCHMARK(BM_LevelStartCatalogues)->Arg(4)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Baseline_LevelStartCataloguesReadAgain(benchmark::State& state) {
  levelStart(state, true);
}
BENCHMARK(BM_Baseline_LevelStartCataloguesReadAgain)->Arg(4)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole level start, as a retry or a next level makes it: the play scene loaded again and stepped until
// its game manager has started the level (the catalogues loaded, level 1's scene built, the HUD set). "/4":
// the shipped resources; "/10000": the same, with 9,996 generated levels and scenes after the shipped four,
// so both play the same first level and differ only in the catalogues' size. Baseline: the same start with
// the catalogues read again each time.
class GameFolder {
 public:
  explicit GameFolder(int levels) {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / fmt::format("mishap-bench-game-{}-{}", ::getpid(), levels);
    fs::remove_all(root_);
    fs::copy(MISHAP_RESOURCES, root_, fs::copy_options::recursive);
    if (levels > 4) {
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
    for (const char* file : {"game_data.json", "game_level_data.json"})
      fs::last_write_time(root_ / file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  ~GameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  static std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::filesystem::path root_;
};

void wholeLevelStart(benchmark::State& state, bool readAgain) {
  const int levels = static_cast<int>(state.range(0));
  const GameFolder folder(levels);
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
    if (!manager || manager->curLevelData.dataId != 1 ||
        game::G::dc(world).gd->levelDict.size() != static_cast<std::size_t>(levels)) {
      state.SkipWithError("the level did not start");
      break;
    }
  }
  if (world.failures() != 0) state.SkipWithError("the game reported errors");
}

void BM_LevelStart(benchmark::State& state) {
  wholeLevelStart(state, false);
}
BENCHMARK(BM_LevelStart)->Arg(4)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Baseline_LevelStartReadAgain(benchmark::State& state) {
  wholeLevelStart(state, true);
}
BENCHMARK(BM_Baseline_LevelStartReadAgain)->Arg(4)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
