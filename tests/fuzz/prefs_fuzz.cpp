// Feeds arbitrary rows to the preference store and the stored item map ("data_center") to the data center.
// Each line of the input is one row of the store's table, written into a fresh store file before it opens:
//
//   TYPE KIND KEY=VALUE
//
// TYPE is how SQLite keeps the value (i integer, f real, t text, b blob, n null), KIND the store's own kind
// column ("int", "float", "string" or anything else), KEY and VALUE the rest (a number for i and f, as
// strtoll and strtod read it). A line of another shape is no row. The store must open whatever the rows
// hold; the data center must load the item map or set the stored text aside; and the values must survive a
// save and a second opening unchanged. Anything else (an exception, a crash, a sanitizer report, a value
// that changes) is a bug.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <sqlite3.h>

#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "fuzz_support.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/data/transform_dictionary.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  }
}

// A store file with the table the store makes, and the rows of the text.
void writeStore(const fs::path& file, std::string_view text) {
  fs::remove(file);
  sqlite3* db = nullptr;
  check(db, sqlite3_open(file.c_str(), &db), "open");
  check(db,
        sqlite3_exec(db,
                     "PRAGMA synchronous = OFF; PRAGMA application_id = 1297303632; PRAGMA user_version = 1;"
                     "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);",
                     nullptr, nullptr, nullptr),
        "create");
  sqlite3_stmt* insert = nullptr;
  check(db, sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &insert, nullptr),
        "prepare");
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t space = line.find(' ', 2);
    const std::size_t equals = space == std::string_view::npos ? space : line.find('=', space);
    if (line.size() < 2 || line[1] != ' ' || equals == std::string_view::npos) continue;
    const std::string kind(line.substr(2, space - 2));
    const std::string key(line.substr(space + 1, equals - space - 1));
    const std::string value(line.substr(equals + 1));
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_TRANSIENT);
    switch (line[0]) {
      case 'i':
        sqlite3_bind_int64(insert, 3, std::strtoll(value.c_str(), nullptr, 10));
        break;
      case 'f':
        sqlite3_bind_double(insert, 3, std::strtod(value.c_str(), nullptr));
        break;
      case 't':
        sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        break;
      case 'b':
        sqlite3_bind_blob(insert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        break;
      default:
        sqlite3_bind_null(insert, 3);
        break;
    }
    check(db, sqlite3_step(insert), "insert");
  }
  sqlite3_finalize(insert);
  check(db, sqlite3_close(db), "close");
}

// Equal values, a NaN equal to a NaN and -0 told from 0: a value must come back as it went.
bool same(const engine::PreferenceStore::Value& a, const engine::PreferenceStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    return std::isnan(*x) ? std::isnan(y) : std::memcmp(x, &y, sizeof y) == 0;
  }
  return a == b;
}

std::map<std::string, engine::PreferenceStore::Value> everything(const engine::PreferenceStore& store,
                                                                 const std::string& keysText) {
  std::map<std::string, engine::PreferenceStore::Value> values;
  std::string_view rest = keysText;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t space = line.find(' ', 2);
    const std::size_t equals = space == std::string_view::npos ? space : line.find('=', space);
    if (equals == std::string_view::npos) continue;
    const std::string key(line.substr(space + 1, equals - space - 1));
    if (const auto value = store.find(key)) values.emplace(key, *value);
  }
  for (const std::string& key :
       {game::G::DATA_CENTER, std::string(game::DataCenter::BROKEN_KEY_PREFIX) + "1"})
    if (const auto value = store.find(key)) values.emplace(key, *value);
  return values;
}

void play(std::string_view text) {
  const fs::path root = fuzz::resourceCopy();
  const fs::path file = root.parent_path() / "prefs.sqlite";
  writeStore(file, text);
  const std::string rows(text);

  engine::Log log;
  log.setStderr(false);
  static engine::Resources resources(root);  // the catalogues read once
  std::map<std::string, engine::PreferenceStore::Value> before;
  std::map<std::string, int> items;
  {
    engine::PreferenceStore store(file, log);
    if (!store.persistent()) fail("the store did not open its file");
    const std::string stored = store.getString(game::G::DATA_CENTER, "");
    game::DataCenter dc(log, store, resources);
    dc.items = {{"Kept", 3}};
    dc.Load();
    if (stored.empty()) {
      if (dc.items != std::map<std::string, int>{{"Kept", 3}}) fail("an empty item map changed the items");
    } else {
      try {
        if (dc.items != game::TransformDictionary::FromJson(stored, "data_center").ToDictionary())
          fail("the items are not the stored ones");
      } catch (const engine::DataError&) {
        if (dc.items != std::map<std::string, int>{{"Kept", 3}})
          fail("an unreadable item map changed the items");
        bool setAside = false;
        for (int n = 1; !setAside; ++n) {
          const std::string key = std::string(game::DataCenter::BROKEN_KEY_PREFIX) + std::to_string(n);
          if (!store.hasKey(key)) break;
          setAside = store.getString(key) == stored;
        }
        if (!setAside) fail("an unreadable item map was not set aside");
      }
    }
    // Every value written again, so that the save writes each one.
    before = everything(store, rows);
    for (const auto& [key, value] : before) {
      if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
      if (const float* f = std::get_if<float>(&value)) store.setFloat(key, *f);
      if (const std::string* s = std::get_if<std::string>(&value)) store.setString(key, *s);
    }
    dc.Save();
    if (store.hasUnsavedChanges()) fail("the save failed");
    before = everything(store, rows);
    items = dc.items;
  }
  engine::PreferenceStore again(file, log);
  const auto after = everything(again, rows);
  if (after.size() != before.size()) fail("a value went missing in the save");
  for (const auto& [key, value] : before) {
    const auto it = after.find(key);
    if (it == after.end() || !same(it->second, value)) fail("a value changed in the save");
  }
  game::DataCenter dc(log, again, resources);
  dc.Load();
  if (dc.items != items) fail("the saved items read back otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::forEachText(data, size, play);
  return 0;
}
