#include "engine/io/preference_store.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include <climits>
#include <sqlite3.h>

namespace engine {

namespace {

// 'MSHP' in the SQLite header, so a database of another program at our path is told apart from ours.
constexpr int kApplicationId = 0x4D534850;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;  // another instance of the game may be mid-save

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindFloat = "float";
constexpr std::string_view kKindString = "string";

// Owns one prepared statement for the length of a scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  int prepareResult() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Codes that mean "this file is not a store we can read", as opposed to a busy or failing disk: only these
// send the file aside.
bool meansBroken(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN;
}

std::string errorText(sqlite3* db) {
  return sqlite3_errmsg(db);
}

bool bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  // No destructor (SQLITE_STATIC): the text outlives the step that reads it.
  return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), nullptr) == SQLITE_OK;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  const int bytes = sqlite3_column_bytes(stmt, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string brokenSuffixNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::string(".broken-") + stamp;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += std::string(suffix);
  return result;
}

// SQLite recovers (and so rewrites or deletes) a journal beside any file it opens, so a file that is plainly
// not a database is recognised before SQLite sees it; its journal then goes aside with it untouched.
bool lacksDatabaseHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;  // unreadable: SQLite says why
  constexpr std::string_view kHeader("SQLite format 3\0", 16);
  char start[16] = {};
  in.read(start, sizeof start);
  const auto got = static_cast<std::size_t>(in.gcount());
  return got != 0 && std::string_view(start, got) != kHeader;
}

// SQLite keeps a crashed transaction in <file>-journal (or -wal/-shm); they travel with the file.
constexpr std::string_view kCompanions[] = {"-journal", "-wal", "-shm"};

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {
  open();
}

PreferenceStore::~PreferenceStore() {
  try {
    if (hasUnsavedChanges()) save();
  } catch (...) {
    // A destructor must not throw; save() already logs its own failures.
  }
  closeDb();
}

void PreferenceStore::open() {
  if (file_.empty()) return;  // a store asked to live in memory only, for tests and tools
  std::error_code error;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file_, error));
  std::string message;
  const OpenResult result = tryOpen(message);
  if (result == OpenResult::Ok) return;
  closeDb();
  values_.clear();
  removeIfLeftEmpty(existed);

  if (result == OpenResult::Broken && std::filesystem::is_regular_file(file_, error)) {
    std::filesystem::path aside;
    if (!moveAside(aside)) {
      log_.error(
          "preferences: {} could not be read ({}) and could not be moved aside; changes are kept in "
          "memory only",
          file_.string(), message);
      return;
    }
    log_.warning("preferences: {} could not be read ({}); kept it as {} and started a fresh store",
                 file_.string(), message, aside.string());
    std::string freshMessage;
    if (tryOpen(freshMessage) == OpenResult::Ok) return;
    closeDb();
    values_.clear();
    removeIfLeftEmpty(false);
    log_.error("preferences: cannot create a fresh store at {} ({}); changes are kept in memory only",
               file_.string(), freshMessage);
    return;
  }
  log_.error("preferences: cannot open {} ({}); changes are kept in memory only", file_.string(), message);
}

// SQLite makes the file at open and writes it only with the first table: on a full disk that leaves an empty
// file (and maybe a journal), which would read as an empty store. What this store made and could not write
// goes again; a file that was there before is the player's and stays.
void PreferenceStore::removeIfLeftEmpty(bool existedBefore) {
  if (existedBefore) return;
  std::error_code error;
  if (std::filesystem::is_regular_file(file_, error) && std::filesystem::file_size(file_, error) == 0 &&
      !error) {
    std::filesystem::remove(file_, error);
    for (const std::string_view companion : kCompanions) {
      std::error_code ignored;
      std::filesystem::remove(withSuffix(file_, companion), ignored);
    }
  }
}

// A store that could not be opened, or was read-only, at its start: the file may be writable now (space was
// freed, the folder made writable). The values in memory are the run's and win; rows on disk that the run
// did not touch are taken in, so that saving the pending changes keeps them.
bool PreferenceStore::reopenForSave(std::string& message) {
  std::error_code error;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file_, error));
  const OpenResult result = tryOpen(message, true);
  if (result == OpenResult::Ok && db_ != nullptr) {
    log_.info("preferences: {} can be written again", file_.string());
    return true;
  }
  if (result == OpenResult::Ok) message = "the file is read-only";
  closeDb();
  removeIfLeftEmpty(existed);
  return false;
}

PreferenceStore::OpenResult PreferenceStore::tryOpen(std::string& message, bool keepPending) {
  if (lacksDatabaseHeader(file_)) {
    message = sqlite3_errstr(SQLITE_NOTADB);
    return OpenResult::Broken;
  }
  const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    message = db_ != nullptr ? errorText(db_) : sqlite3_errstr(rc);
    return meansBroken(rc) ? OpenResult::Broken : OpenResult::Failed;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // Opening is lazy; this is the first read of the file, where garbage fails with "file is not a database".
  int tables = 0;
  {
    Statement count(db_, "SELECT count(*) FROM sqlite_master");
    int stepRc = count.ok() ? sqlite3_step(count.get()) : count.prepareResult();
    if (stepRc != SQLITE_ROW) {
      message = errorText(db_);
      return meansBroken(stepRc) ? OpenResult::Broken : OpenResult::Failed;
    }
    tables = sqlite3_column_int(count.get(), 0);
  }

  // The store is small, so a full check is cheap, and it catches a damaged index before a save trips on it.
  {
    Statement check(db_, "PRAGMA quick_check");
    if (!check.ok()) {
      message = errorText(db_);
      return meansBroken(check.prepareResult()) ? OpenResult::Broken : OpenResult::Failed;
    }
    const int stepRc = sqlite3_step(check.get());
    if (stepRc != SQLITE_ROW) {
      message = errorText(db_);
      return meansBroken(stepRc) ? OpenResult::Broken : OpenResult::Failed;
    }
    const std::string verdict = columnText(check.get(), 0);
    if (verdict != "ok") {
      message = "integrity check failed: " + verdict;
      return OpenResult::Broken;
    }
  }

  int applicationId = 0;
  {
    Statement id(db_, "PRAGMA application_id");
    if (!id.ok() || sqlite3_step(id.get()) != SQLITE_ROW) {
      message = errorText(db_);
      return OpenResult::Failed;
    }
    applicationId = sqlite3_column_int(id.get(), 0);
  }
  if (applicationId != 0 && applicationId != kApplicationId) {
    message = fmt::format("it belongs to another program (application id {:#x})", applicationId);
    return OpenResult::Broken;
  }

  // Rollback journal with synchronous=FULL: the journal is flushed before the file is touched and the file
  // before the journal goes, so neither a killed process nor a power cut leaves half a save. It also keeps
  // the store one file between runs (WAL would leave -wal/-shm beside it), which players copy as a backup.
  // Failing to switch is not fatal: any journal mode is still atomic.
  exec(db_, "PRAGMA journal_mode = DELETE");
  exec(db_, "PRAGMA synchronous = FULL");

  if (tables == 0) {
    const std::string create = fmt::format(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);"
        "PRAGMA application_id = {};"
        "PRAGMA user_version = {};"
        "COMMIT;",
        kApplicationId, kSchemaVersion);
    if (!exec(db_, create.c_str())) {
      message = errorText(db_);
      if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
      return OpenResult::Failed;
    }
  } else {
    // The value column has no declared type on purpose: any affinity would turn the string "5" into 5.
    Statement info(db_, "PRAGMA table_info(prefs)");
    if (!info.ok()) {
      message = errorText(db_);
      return OpenResult::Failed;
    }
    std::vector<std::pair<std::string, int>> columns;  // name, position in the primary key
    while (sqlite3_step(info.get()) == SQLITE_ROW)
      columns.emplace_back(columnText(info.get(), 1), sqlite3_column_int(info.get(), 5));
    if (columns.empty()) {
      message = "it holds no preferences table";
      return OpenResult::Broken;
    }
    const std::vector<std::pair<std::string, int>> expected = {{"key", 1}, {"kind", 0}, {"value", 0}};
    if (columns != expected) {
      message = "its preferences table has an unexpected layout";
      return OpenResult::Broken;
    }
  }

  const OpenResult loaded = loadRows(message, keepPending);
  if (loaded != OpenResult::Ok) return loaded;

  // A read-only file opens fine; keep its values for this session but say that nothing will be saved.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    if (!keepPending)
      log_.error("preferences: {} is read-only; changes are kept in memory only", file_.string());
    closeDb();
    return OpenResult::Ok;
  }
  log_.info("preferences: opened {} ({} keys)", file_.string(), values_.size());
  return OpenResult::Ok;
}

PreferenceStore::OpenResult PreferenceStore::loadRows(std::string& message, bool keepPending) {
  // Reopened for a save after a deleteAll: nothing on disk is kept.
  if (keepPending && clearAll_) return OpenResult::Ok;
  Statement select(db_, "SELECT key, kind, value FROM prefs");
  if (!select.ok()) {
    message = errorText(db_);
    return meansBroken(select.prepareResult()) ? OpenResult::Broken : OpenResult::Failed;
  }
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = select.get();
    std::string key = columnText(row, 0);
    if (keepPending && (dirty_.contains(key) || values_.contains(key))) continue;
    const std::string kind = columnText(row, 1);
    const int type = sqlite3_column_type(row, 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value >= INT_MIN && value <= INT_MAX) {
        values_.emplace(std::move(key), static_cast<int>(value));
        continue;
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      values_.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
      continue;
    } else if (kind == kKindFloat && type == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      values_.emplace(std::move(key), std::nanf(""));
      continue;
    } else if (kind == kKindString && type == SQLITE_TEXT) {
      values_.emplace(std::move(key), columnText(row, 2));
      continue;
    }
    // Left on disk untouched; the key reads as unset until the game writes it again.
    log_.warning("preferences: {}: key '{}' holds an unreadable value (kind '{}'); ignored it",
                 file_.string(), key, kind);
  }
  if (rc != SQLITE_DONE) {
    message = errorText(db_);
    if (!keepPending) values_.clear();
    return meansBroken(rc) ? OpenResult::Broken : OpenResult::Failed;
  }
  return OpenResult::Ok;
}

bool PreferenceStore::moveAside(std::filesystem::path& newName) {
  const std::filesystem::path base = withSuffix(file_, brokenSuffixNow());
  std::error_code error;
  newName = base;
  // Never rename over an earlier broken file: that one is the player's too.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(newName, error)); ++n)
    newName = withSuffix(base, fmt::format("-{}", n));
  std::filesystem::rename(file_, newName, error);
  if (error) return false;
  for (const std::string_view companion : kCompanions) {
    const std::filesystem::path from = withSuffix(file_, companion);
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, error))) continue;
    std::filesystem::rename(from, withSuffix(newName, companion), error);
    // SQLite would delete a journal it finds beside an empty database, so say where it was left.
    if (error) log_.warning("preferences: could not move {} aside ({})", from.string(), error.message());
  }
  return true;
}

void PreferenceStore::closeDb() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

std::optional<PreferenceStore::Value> PreferenceStore::find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::setInt(std::string_view key, int value) {
  set(key, value);
}
void PreferenceStore::setFloat(std::string_view key, float value) {
  set(key, value);
}
void PreferenceStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void PreferenceStore::set(std::string_view key, Value value) {
  // Always marked dirty, even when equal: comparing floats (NaN, -0) to skip a write is not worth a bug.
  const auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  dirty_.emplace(key);
  notify(key);
}

void PreferenceStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_.emplace(key);
  notify(key);
}

void PreferenceStore::deleteAll() {
  std::vector<std::string> removed;
  removed.reserve(values_.size());
  for (auto& entry : values_)
    removed.push_back(entry.first);
  values_.clear();
  dirty_.clear();
  clearAll_ = true;
  for (const auto& key : removed)
    notify(key);
}

void PreferenceStore::save() {
  if (!hasUnsavedChanges()) return;
  if (file_.empty()) {
    dirty_.clear();
    clearAll_ = false;
    return;
  }
  std::string message;
  if (db_ == nullptr && !reopenForSave(message)) {
    log_.error(
        "preferences: cannot save {}: no store file could be opened ({}); changes are kept in memory only",
        file_.string(), message);
    saveFailed(message);
    return;
  }
  if (!writeChanges(message)) {
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    log_.error("preferences: saving {} failed ({}); the previous save is kept and the changes stay pending",
               file_.string(), message);
    saveFailed(message);
    return;
  }
  dirty_.clear();
  clearAll_ = false;
  if (onSaved) onSaved();
}

void PreferenceStore::saveFailed(const std::string& reason) {
  if (onSaveFailed) onSaveFailed(reason);
}

bool PreferenceStore::writeChanges(std::string& message) {
  // IMMEDIATE takes the write lock up front, so a second instance makes us wait here, not fail at COMMIT.
  if (!exec(db_, "BEGIN IMMEDIATE")) {
    message = errorText(db_);
    return false;
  }
  if (clearAll_ && !exec(db_, "DELETE FROM prefs")) {
    message = errorText(db_);
    return false;
  }
  Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
  Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert.ok() || !remove.ok()) {
    message = errorText(db_);
    return false;
  }
  for (const std::string& key : dirty_) {
    const auto it = values_.find(key);
    sqlite3_stmt* stmt = it != values_.end() ? upsert.get() : remove.get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    bool bound = bindText(stmt, 1, key);
    if (it != values_.end()) {
      const Value& value = it->second;
      if (const int* i = std::get_if<int>(&value)) {
        bound = bound && bindText(stmt, 2, kKindInt) && sqlite3_bind_int(stmt, 3, *i) == SQLITE_OK;
      } else if (const float* f = std::get_if<float>(&value)) {
        bound = bound && bindText(stmt, 2, kKindFloat) &&
                sqlite3_bind_double(stmt, 3, static_cast<double>(*f)) == SQLITE_OK;
      } else {
        bound = bound && bindText(stmt, 2, kKindString) && bindText(stmt, 3, std::get<std::string>(value));
      }
    }
    if (!bound) {
      message = fmt::format("cannot store key '{}': {}", key, errorText(db_));
      return false;
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      message = errorText(db_);
      return false;
    }
  }
  // Release the statements before COMMIT so nothing holds the file afterwards.
  sqlite3_reset(upsert.get());
  sqlite3_reset(remove.get());
  if (!exec(db_, "COMMIT")) {
    message = errorText(db_);
    return false;
  }
  return true;
}

}  // namespace engine
