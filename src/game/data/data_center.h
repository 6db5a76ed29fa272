#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/records.h"

namespace engine {
class Log;
class PreferenceStore;
class Resources;
}  // namespace engine

namespace game {

// The loaded content and the player's possessions. None of the item operations saves: callers call Save
// when a change is to be kept.
class DataCenter {
 public:
  // Where Load sets aside a stored item map it cannot read: "data_center.broken-1", "-2", ... The first free
  // number is taken, unless the same text is already set aside under one of them.
  static constexpr std::string_view BROKEN_KEY_PREFIX = "data_center.broken-";
  static constexpr std::string_view SUCCESS_LOG = "数据保存成功!";

  DataCenter(engine::Log& log, engine::PreferenceStore& prefs, engine::Resources& resources);

  // Replaced whole by every Load, so a holder of the previous catalogue keeps a valid one. Null until the
  // first Load.
  std::shared_ptr<GameData> gd;
  std::shared_ptr<GameLevelData> gld;
  std::map<std::string, int> items;  // item key -> count; "Money" is the balance

  int GetItemAmount(std::string_view itemKey) const;
  bool HasEnoughItems(std::string_view itemKey, int targetAmount) const;
  // Takes amount away when there is enough; false and no change otherwise.
  bool UseItem(std::string_view itemKey, int amount);
  // Any sign. The count stops at 0 and at the int limit rather than go negative or wrap.
  void AddItem(std::string_view itemKey, int amount);

  bool HasEnoughMoney(int amount) const;
  int GetMoney() const;
  void AddMoney(int amount);
  void UseMoney(int amount);

  // Stores the item map under "data_center" and writes the preference store to storage.
  void Save();
  // Reads the scene catalogue (empty text: an empty catalogue), then the level catalogue (missing or empty:
  // throws, leaving the item map as it was), then the stored item map over `items`. A stored map that cannot
  // be read is set aside (BROKEN_KEY_PREFIX) with a warning and the items in memory are kept.
  void Load();
  // Writes the scene catalogue, indented, to <resources root>/game_level_data.json, replacing the file
  // atomically. Throws std::filesystem::filesystem_error (naming the file) and leaves the old file on
  // failure. A "$schema" member at the top of the old file is kept at the top of the new one.
  void SaveGameLevelData();

  std::filesystem::path gameLevelDataFile() const;

 private:
  void loadItems();
  // The key under which the text is now kept.
  std::string setAside(const std::string& text);

  engine::Log& log_;
  engine::PreferenceStore& prefs_;
  engine::Resources& resources_;
};

}  // namespace game
