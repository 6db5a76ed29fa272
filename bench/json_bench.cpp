// Reading JSON text as every file of the game is read (engine::parseJson: the tree, with the nesting depth
// limited) against nlohmann::json::parse of the same bytes alone, from 1 KiB to the largest resource
// (16 MiB), in three shapes (docs/performance.md):
//   0  levels: the level catalogue's records, indented as the maker writes them;
//   1  scenes: the shipped scenes over and over, indented, a few kilobytes each;
//   2  empty objects: "[{},{},...]", the text that made the depth-limiting parse quadratic.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/io/json.h"

namespace {

enum Shape { kLevels = 0, kScenes = 1, kEmptyObjects = 2 };

std::string shippedScenes() {
  std::ifstream in(std::string(MISHAP_RESOURCES) + "/game_level_data.json", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A list of elements in `shape`, as many as make the text at least `bytes` long; made once per case.
const std::string& jsonText(int shape, std::size_t bytes) {
  static std::map<std::pair<int, std::size_t>, std::string> texts;
  std::string& text = texts[{shape, bytes}];
  if (!text.empty()) return text;
  nlohmann::json scenes;
  if (shape == kScenes) scenes = nlohmann::json::parse(shippedScenes()).at("sceneData");
  text = "[";
  for (std::size_t n = 0; text.size() + 1 < bytes; ++n) {
    if (n > 0) text += shape == kEmptyObjects ? "," : ",\n";
    switch (shape) {
      case kLevels:
        text += "  {\n    \"id\": " + std::to_string(n + 1) +
                ",\n    \"showAd\": 0,\n    \"dataId\": " + std::to_string(n + 1) + "\n  }";
        break;
      case kScenes: {
        nlohmann::json scene = scenes[n % scenes.size()];
        scene["id"] = n + 1;
        text += scene.dump(2);
        break;
      }
      default:
        text += "{}";
    }
  }
  text += "]";
  return text;
}

template <class Parse>
void parseCase(benchmark::State& state, Parse parse) {
  const std::string& text =
      jsonText(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::size_t elements = 0;
  for (auto _ : state) {
    const nlohmann::json root = parse(text);
    elements = root.size();
    benchmark::DoNotOptimize(&root);
  }
  if (elements == 0) state.SkipWithError("the text read as an empty list");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void jsonSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "bytes"});
  for (int shape : {kLevels, kScenes, kEmptyObjects})
    for (std::int64_t bytes : {1 << 10, 1 << 16, 1 << 20, 16 << 20})
      b->Args({shape, bytes});
  b->Unit(benchmark::kMicrosecond);
}

void BM_ReadJson(benchmark::State& state) {
  parseCase(state, [](const std::string& text) { return engine::parseJson(text, "bench"); });
}
BENCHMARK(BM_ReadJson)->Apply(jsonSizes);

void BM_Baseline_BareDomParse(benchmark::State& state) {
  parseCase(state, [](const std::string& text) { return nlohmann::json::parse(text.begin(), text.end()); });
}
BENCHMARK(BM_Baseline_BareDomParse)->Apply(jsonSizes);

}  // namespace
