#include "game/data/data_center.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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

[[noreturn]] void failWrite(const std::string& what, const fs::path& file, int error) {
  throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

// Writes all of text to a new file and makes it durable before anyone renames it into place.
void writeDurably(const fs::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) failWrite("cannot create", file, errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      failWrite("cannot write", file, error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    failWrite("cannot flush", file, error);
  }
  if (::close(fd) != 0) failWrite("cannot close", file, errno);
}

// The "$schema" member at the top of the file as it is now, which a rewrite keeps; none when the file is
// missing, unreadable or has none.
std::optional<std::string> schemaOf(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return std::nullopt;  // the write that follows reports what is wrong with the file
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  const auto it = j.find("$schema");
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// So the rename itself survives a power cut. Best effort: some file systems refuse to sync a folder.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

void DataCenter::Load() {
  const DataManager& reader = DataManager::GetInstance();

  auto scenes = reader.ReadObject<GameLevelData>(resources_, kSceneCatalogue);
  auto newScenes = std::make_shared<GameLevelData>(scenes ? std::move(*scenes) : GameLevelData{});
  newScenes->Init();
  gld = std::move(newScenes);

  auto levels = reader.ReadObject<GameData>(resources_, kLevelCatalogue);
  if (!levels) throw engine::DataError(kLevelCatalogue, "", "the level catalogue is empty");
  auto newLevels = std::make_shared<GameData>(std::move(*levels));
  newLevels->Init();
  gd = std::move(newLevels);

  loadItems();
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
  const fs::path file = gameLevelDataFile();
  const std::optional<std::string> schema = schemaOf(file);
  const std::string text = schema ? writeRecord(*gld, *schema) : writeRecord(*gld);

  fs::path temporary = file;
  temporary += fmt::format(".tmp-{}", ::getpid());
  try {
    writeDurably(temporary, text);
    fs::rename(temporary, file);
  } catch (const fs::filesystem_error& e) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    log_.error("{}", e.what());  // the step that failed, with the temporary file
    throw fs::filesystem_error("cannot save the scene catalogue", file, e.code());
  }
  syncFolder(file.parent_path());
  resources_.evict(kSceneCatalogue);  // the next Load reads what was just written, not the cached text

  // The loader tries ".txt" before ".json"; a .txt catalogue would hide what was just written.
  if (const auto read = resources_.find(kSceneCatalogue, {".txt", ".json"}); read && *read != file)
    log_.warning("{} was written, but the game reads {}", file.string(), read->string());
  log_.info(SUCCESS_LOG);
}

}  // namespace game
