#include "game/data/data_center.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/io/atomic_file.h"
#include "engine/io/data_error.h"
#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "game/data/catalogue_json.h"
#include "game/data/data_manager.h"
#include "game/data/g.h"
#include "game/data/transform_dictionary.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSceneCatalogue = "game_level_data";
constexpr const char* kLevelCatalogue = "game_data";

// A count the player owns: computed in 64 bits, it stops at 0 and at the int limit rather than wrap.
int saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}

}  // namespace

DataCenter::DataCenter(engine::Log& log, engine::PreferenceStore& prefs, engine::Resources& resources)
    : log_(log), prefs_(prefs), resources_(resources) {}

int DataCenter::GetItemAmount(std::string_view itemKey) const {
  const auto it = items.find(std::string(itemKey));
  return it == items.end() ? 0 : it->second;
}

bool DataCenter::HasEnoughItems(std::string_view itemKey, int targetAmount) const {
  return GetItemAmount(itemKey) >= targetAmount;
}

bool DataCenter::UseItem(std::string_view itemKey, int amount) {
  const int have = GetItemAmount(itemKey);
  if (have < amount) return false;
  items[std::string(itemKey)] = saturate(std::int64_t{have} - amount);
  return true;
}

void DataCenter::AddItem(std::string_view itemKey, int amount) {
  items[std::string(itemKey)] = saturate(std::int64_t{GetItemAmount(itemKey)} + amount);
}

bool DataCenter::HasEnoughMoney(int amount) const {
  return HasEnoughItems(G::MONEY, amount);
}
int DataCenter::GetMoney() const {
  return GetItemAmount(G::MONEY);
}
void DataCenter::AddMoney(int amount) {
  AddItem(G::MONEY, amount);
}
void DataCenter::UseMoney(int amount) {
  UseItem(G::MONEY, amount);
}

void DataCenter::Save() {
  prefs_.setString(G::DATA_CENTER, TransformDictionary(items).ToJson());
  prefs_.save();
}

namespace {

bool unchanged(const std::optional<engine::FileStamp>& read, const std::optional<engine::FileStamp>& now) {
  return read && now && read->sameAs(*now);
}

}  // namespace

std::optional<engine::FileStamp> DataCenter::stampOf(const char* catalogue) const {
  const auto file = resources_.fileFor<engine::TextAsset>(catalogue);
  if (!file) return std::nullopt;
  return engine::FileStamp::of(*file);
}

void DataCenter::Load() {
  loadScenes();
  loadLevels();
  loadItems();
}

// Each file is stamped before it is read, so that a write during the read shows as a change next time.
void DataCenter::loadScenes() {
  const auto stamp = stampOf(kSceneCatalogue);
  if (gld && unchanged(gldStamp_, stamp)) return;
  std::string schema;
  auto scenes = DataManager::GetInstance().ReadObject<GameLevelData>(resources_, kSceneCatalogue, &schema);
  auto newScenes = std::make_shared<GameLevelData>(scenes ? std::move(*scenes) : GameLevelData{});
  newScenes->Init();
  gld = std::move(newScenes);
  gldSchema_ = std::move(schema);
  gldStamp_ = stamp;
}

void DataCenter::loadLevels() {
  const auto stamp = stampOf(kLevelCatalogue);
  if (gd && unchanged(gdStamp_, stamp)) return;
  auto levels = DataManager::GetInstance().ReadObject<GameData>(resources_, kLevelCatalogue);
  if (!levels) throw engine::DataError(kLevelCatalogue, "", "the level catalogue is empty");
  auto newLevels = std::make_shared<GameData>(std::move(*levels));
  newLevels->Init();
  gd = std::move(newLevels);
  gdStamp_ = stamp;
}

void DataCenter::ReadCataloguesAgain() {
  gldStamp_.reset();
  gdStamp_.reset();
}

void DataCenter::loadItems() {
  const std::string text = prefs_.getString(G::DATA_CENTER, "");
  if (text.empty()) return;
  try {
    items = TransformDictionary::FromJson(text, G::DATA_CENTER).ToDictionary();
  } catch (const engine::DataError& e) {
    // Keep playing with what is in memory. The stored text stays untouched until the next Save, and a copy is
    // kept for good, so nothing the player had is lost.
    const std::string copy = setAside(text);
    log_.warning(
        "{}; the stored item map was not loaded: kept the {} item counts in memory, the stored text is "
        "copied to \"{}\"",
        e.what(), items.size(), copy);
  }
}

std::string DataCenter::setAside(const std::string& text) {
  for (int n = 1;; ++n) {
    std::string key = fmt::format("{}{}", BROKEN_KEY_PREFIX, n);
    if (!prefs_.hasKey(key)) {
      prefs_.setString(key, text);
      return key;
    }
    if (prefs_.getString(key) == text) return key;  // every Load sees the same bad text again
  }
}

fs::path DataCenter::gameLevelDataFile() const {
  // The resources root stands in for the editor's "Assets/Resources/" folder.
  return resources_.root() / (std::string(kSceneCatalogue) + ".json");
}

void DataCenter::SaveGameLevelData() {
  if (!gld) throw std::logic_error("SaveGameLevelData: no scene catalogue is loaded");
  // What is in memory may now differ from the file, whether the write below succeeds or not.
  gldStamp_.reset();
  const fs::path file = gameLevelDataFile();
  const std::string text = writeRecord(*gld, JsonWriter::Style::Indented, gldSchema_);

  try {
    engine::replaceFileAtomically(file, text);
  } catch (const fs::filesystem_error& e) {
    log_.error("{}", e.what());  // the step that failed, with the temporary file
    throw fs::filesystem_error("cannot save the scene catalogue", file, e.code());
  }

  // The loader tries ".txt" before ".json"; a .txt catalogue would hide what was just written.
  if (const auto read = resources_.find(kSceneCatalogue, {".txt", ".json"}); read && *read != file)
    log_.warning("{} was written, but the game reads {}", file.string(), read->string());
  log_.info(SUCCESS_LOG);
}

}  // namespace game
