#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/io/log.h"

struct sqlite3;

namespace engine {

// The player's key-value store (level reached, money, switches...), kept in one SQLite file.
//
// Everything is loaded at open and served from memory; set/delete only change memory. save() writes every
// change since the last save in one transaction, so the file always holds one whole save or the one before.
// The destructor saves pending changes, so a clean exit keeps them.
//
// A file that is not our store (garbage, corrupt, another layout, unreadable) is renamed aside to
// <name>.broken-<YYYYmmdd-HHMMSS> and a fresh store is started; the player's bytes are never deleted. When
// not even a fresh file can be made the store keeps working in memory, every save logs an error and tries
// to open the file again, and a file it made but could not write (a full disk) is removed, not left empty.
//
// Each key holds one value of one kind; reading it as another kind gives the default, setting it as
// another kind replaces it. Not thread-safe: the game uses it from the main thread.
class PreferenceStore {
 public:
  // An empty path makes a store that lives in memory only and saves nowhere, without complaint.
  PreferenceStore(std::filesystem::path file, Log& log);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  bool hasKey(std::string_view key) const;
  // The value under a key as it is kept (int, float or string), or none when the key is absent.
  using Value = std::variant<int, float, std::string>;
  std::optional<Value> find(std::string_view key) const;

  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the pending changes in one transaction. On failure logs an error, tells onSaveFailed and keeps
  // them pending, so a later save retries (opening the file first when no file is open).
  void save();

  bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
  // False when the store lives in memory only: no file could be opened, or the file is read-only.
  bool persistent() const { return db_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

  // Called with the key after every set, and for every key a delete actually removed.
  std::function<void(std::string_view key)> onWrite;
  // Called with the reason after every save that could not write the pending changes.
  std::function<void(const std::string& reason)> onSaveFailed;
  // Called after every save that wrote changes to the file (the browser copies the file to its storage).
  std::function<void()> onSaved;

 private:
  enum class OpenResult { Ok, Broken, Failed };

  void open();
  OpenResult tryOpen(std::string& message, bool keepPending = false);
  OpenResult loadRows(std::string& message, bool keepPending);
  bool reopenForSave(std::string& message);
  void removeIfLeftEmpty(bool existedBefore);
  void saveFailed(const std::string& reason);
  bool writeChanges(std::string& message);
  bool moveAside(std::filesystem::path& newName);
  void closeDb();
  void set(std::string_view key, Value value);
  void notify(std::string_view key) {
    if (onWrite) onWrite(key);
  }

  std::filesystem::path file_;
  Log& log_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> dirty_;  // keys set or deleted since the last save
  bool clearAll_ = false;                     // deleteAll() since the last save
};

}  // namespace engine
