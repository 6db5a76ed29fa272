// Reading the scene catalogue as DataCenter::Load does (parse, fill the records, build the id index) against
// parsing the same text with nlohmann/json alone. The difference is what the record reader adds on top of
// the parse (docs/performance.md).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/data/catalogue_json.h"
#include "game/data/records.h"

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

}  // namespace
