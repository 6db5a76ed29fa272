// Feeds arbitrary text to the three readers of stored game data: the level catalogue, the scene catalogue and
// the stored item map. Bad text must end in engine::DataError; anything else that escapes (another exception,
// a crash, a sanitizer report) is a bug, and so is a record that does not survive being written and read
// back.
//
// Every input goes to all three readers rather than to one picked by a leading byte: the corpus files stay
// plain JSON that the game itself could load, a text holding both "levels" and "sceneData" is read as both
// catalogues and then checked against itself, and parsing a few kilobytes three times costs little.
//
// A line "%%" separates texts that are read one after the other, so that scripts/fuzz can pack the many small
// inputs the fuzzer keeps into a few files. JSON text never holds it (a newline inside a string is
// escaped), so no text the game could read is split.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/data_error.h"
#include "game/data/catalogue_check.h"
#include "game/data/catalogue_json.h"
#include "game/data/records.h"
#include "game/data/transform_dictionary.h"

namespace {

[[noreturn]] void mismatch(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s does not read back equal\n--- written\n%s\n--- written again\n%s\n", what,
               first.c_str(), second.c_str());
  std::abort();
}

// Written, read back and written again: the records must be equal, and so must both texts.
template <class T>
void roundTrip(const T& record, const char* what, game::JsonWriter::Style style) {
  const std::string text = game::writeRecord(record, style);
  T back;
  try {
    game::readRecord(text, what, back);
  } catch (const engine::DataError& e) {
    mismatch(what, text, e.what());
  }
  if (!(back == record)) mismatch(what, text, game::writeRecord(back, style));
}

std::optional<game::GameData> readLevels(std::string_view text) {
  game::GameData gd;
  try {
    game::readRecord(text, "game_data", gd);
  } catch (const engine::DataError&) {
    return std::nullopt;
  }
  roundTrip(gd, "game_data", game::JsonWriter::Style::Compact);
  gd.Init();
  gd.GetLevelData(1);
  return gd;
}

void readScenes(std::string_view text, const std::optional<game::GameData>& gd) {
  game::GameLevelData gld;
  try {
    game::readRecord(text, "game_level_data", gld);
  } catch (const engine::DataError&) {
    return;
  }
  roundTrip(gld, "game_level_data", game::JsonWriter::Style::Indented);
  roundTrip(gld, "game_level_data", game::JsonWriter::Style::Compact);
  gld.Init();
  for (const game::SceneData& scene : gld.sceneData)
    if (gld.scene(scene.id) == nullptr) std::abort();
  game::CheckCatalogues(gd ? *gd : game::GameData{}, gld);
}

void readItems(std::string_view text) {
  game::TransformDictionary items;
  try {
    items = game::TransformDictionary::FromJson(text, "data_center");
  } catch (const engine::DataError&) {
    return;
  }
  // FromJson promises lists of the same length without a repeated key, so this neither throws nor merges.
  if (items.ToDictionary().size() != items.keys.size()) std::abort();
  const std::string stored = items.ToJson();
  game::TransformDictionary back;
  try {
    back = game::TransformDictionary::FromJson(stored, "data_center");
  } catch (const engine::DataError& e) {
    mismatch("data_center", stored, e.what());
  }
  if (!(back == items)) mismatch("data_center", stored, back.ToJson());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kSeparator = "\n%%\n";
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::size_t end = rest.find(kSeparator);
    const std::string_view text = rest.substr(0, end);
    const std::optional<game::GameData> gd = readLevels(text);
    readScenes(text, gd);
    readItems(text);
    if (end == std::string_view::npos) return 0;
    rest.remove_prefix(end + kSeparator.size());
  }
}
