// The least a headless start to a level costs: the preference store opened and read with SQLite, both
// catalogues read and parsed with nlohmann::json, and out. scripts/figures times it beside
// `mishap --headless --scene PlayScene --frames 2`, which gets as far as level 1's first frame
// (docs/performance.md).

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {

// The rows of the store, as the game reads them at its start; the count, or -1 when it cannot be read.
int readPreferences(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  int rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
    rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      rows += key.empty() ? 0 : 1;
    }
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rows;
}

bool parse(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return in.good() || in.eof() ? !nlohmann::json::parse(text, nullptr, false).is_discarded() : false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s RESOURCES DATA_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string resources = argv[1], data = argv[2];
  if (readPreferences(data + "/prefs.sqlite") < 0) {
    std::fprintf(stderr, "bare_headless_start: cannot read %s/prefs.sqlite\n", data.c_str());
    return 1;
  }
  for (const char* catalogue : {"/game_data.json", "/game_level_data.json"}) {
    if (!parse(resources + catalogue)) {
      std::fprintf(stderr, "bare_headless_start: cannot parse %s%s\n", resources.c_str(), catalogue);
      return 1;
    }
  }
  return 0;
}
