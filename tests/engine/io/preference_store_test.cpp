/*
 * Checks a key and value store that works in memory and keeps its data in an SQLite file. Sets and
 * deletes change memory at once and reach the file on save() or in the destructor, which is why
 * many tests close a store in an inner block and open a second one to see what was really kept.
 * Further tests put damaged or foreign files at the path, limit file sizes to imitate a full disk,
 * or kill a child process during its work. They then read the file through a new store or directly
 * through SQLite. The fixture's log serves as evidence of warnings and errors.
 */
#include "engine/io/preference_store.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <climits>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  // The length is passed on and the mode is binary, so zero bytes in the middle are written like
  // any others.
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void makeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // A failed assert only leaves this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mishap-prefs-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = folder_ / "prefs.db";
    log_.setStderr(false);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Files the store set aside, as <name>.broken-...; companions (-journal) excluded.
  std::vector<fs::path> brokenFiles() const {
    std::vector<fs::path> found;
    // Directory order is unspecified, so the result is sorted below to give callers a stable
    // order.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.db.broken-") && !name.ends_with("-journal")) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Errors count as well as warnings: anything but info makes this true. Tests that expect a quiet
  // reopen rely on that.
  bool warned() const {
    for (const auto& entry : log_.captured())
      if (entry.level != LogLevel::Info) return true;
    return false;
  }

  fs::path folder_;
  fs::path file_;
  Log log_;
};

TEST_F(PreferenceStoreTest, ValuesRoundTripAcrossReopen) {
  // The explicit length keeps the zero byte and what follows it; from the literal alone the string
  // would end after "a".
  const std::string withNul("a\0b", 3);
  {
    PreferenceStore store(file_, log_);
    EXPECT_TRUE(store.persistent());
    store.setInt("level", 12);
    store.setInt("min", INT_MIN);
    store.setInt("max", INT_MAX);
    store.setFloat("volume", 0.1f);
    store.setFloat("negative", -1234.5f);
    store.setString("name", "小明 \"the\" player");
    store.setString("empty", "");
    store.setString("nul", withNul);
    store.save();
  }
  PreferenceStore store(file_, log_);
  EXPECT_EQ(store.getInt("level"), 12);
  EXPECT_EQ(store.getInt("min"), INT_MIN);
  EXPECT_EQ(store.getInt("max"), INT_MAX);
  // Compared exactly on purpose. 0.1f has no exact binary form, so any rounding on the way through
  // the file would show here.
  EXPECT_EQ(store.getFloat("volume"), 0.1f);
  EXPECT_EQ(store.getFloat("negative"), -1234.5f);
  EXPECT_EQ(store.getString("name"), "小明 \"the\" player");
  EXPECT_TRUE(store.hasKey("empty"));
  // A stored empty string is a value, so the default must not take its place.
  EXPECT_EQ(store.getString("empty", "default"), "");
  EXPECT_EQ(store.getString("nul"), withNul);
  EXPECT_FALSE(warned());
}

TEST_F(PreferenceStoreTest, DefaultsHasKeyAndDeletesPersist) {
  {
    PreferenceStore store(file_, log_);
    EXPECT_FALSE(store.hasKey("money"));
    EXPECT_EQ(store.getInt("money"), 0);
    EXPECT_EQ(store.getInt("money", 7), 7);
    EXPECT_EQ(store.getFloat("money", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("money", "none"), "none");
    store.setInt("money", 100);
    store.setInt("gone", 1);
    store.setInt("kept", 2);
    store.save();
    // The key is already in the file, so the next save has to remove its row and not merely leave
    // it out. Deleting an unknown key does nothing.
    store.deleteKey("gone");
    store.deleteKey("never-there");
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getInt("gone", -1), -1);
    store.save();
  }
  {
    PreferenceStore store(file_, log_);
    EXPECT_EQ(store.getInt("money"), 100);
    EXPECT_EQ(store.getInt("kept"), 2);
    EXPECT_FALSE(store.hasKey("gone"));
    // The keys from the earlier run must go from the file too, although this run never set them.
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("money"));
    store.setInt("after", 3);  // a set after deleteAll must survive the same save
    store.save();
  }
  PreferenceStore store(file_, log_);
  EXPECT_FALSE(store.hasKey("money"));
  EXPECT_FALSE(store.hasKey("kept"));
  EXPECT_EQ(store.getInt("after"), 3);
}

TEST_F(PreferenceStoreTest, ReadingAnotherKindGivesTheDefault) {
  {
    PreferenceStore store(file_, log_);
    store.setString("n", "5");
    store.setInt("i", 5);
    store.setFloat("f", 5.0f);
    store.setInt("changes", 1);
    // The last set decides the kind as well as the value; the earlier integer can no longer be
    // read.
    store.setString("changes", "now a string");
    EXPECT_EQ(store.getInt("changes", -1), -1);
    store.save();
  }
  PreferenceStore store(file_, log_);
  // Checked after reopen too: the file must not turn "5" into 5 or 5.0 into 5.
  EXPECT_EQ(store.getInt("n", -1), -1);
  EXPECT_EQ(store.getFloat("n", -1.0f), -1.0f);
  EXPECT_EQ(store.getString("n"), "5");
  EXPECT_EQ(store.getFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store.getString("i", "d"), "d");
  EXPECT_EQ(store.getInt("i"), 5);
  EXPECT_EQ(store.getInt("f", -1), -1);
  EXPECT_EQ(store.getFloat("f"), 5.0f);
  EXPECT_EQ(store.getString("changes"), "now a string");
  EXPECT_EQ(store.getInt("changes", -1), -1);
}

TEST_F(PreferenceStoreTest, WritesReachTheFileOnlyOnSaveOrCleanExit) {
  {
    PreferenceStore writer(file_, log_);
    writer.setInt("level", 3);
    EXPECT_TRUE(writer.hasUnsavedChanges());
    // A temporary second store reads the file as it is at this moment and is gone at the end of
    // the statement. It stands in for another run looking at the same file.
    EXPECT_FALSE(PreferenceStore(file_, log_).hasKey("level"));
    writer.save();
    EXPECT_FALSE(writer.hasUnsavedChanges());
    EXPECT_EQ(PreferenceStore(file_, log_).getInt("level"), 3);

    // No save follows these two: the destructor at the end of the block has to write them.
    writer.setInt("level", 4);
    writer.setString("exit", "clean");
    EXPECT_EQ(PreferenceStore(file_, log_).getInt("level"), 3);
    EXPECT_FALSE(PreferenceStore(file_, log_).hasKey("exit"));
  }
  PreferenceStore store(file_, log_);
  EXPECT_EQ(store.getInt("level"), 4);
  EXPECT_EQ(store.getString("exit"), "clean");
  EXPECT_FALSE(warned());
}

TEST_F(PreferenceStoreTest, SaveWritesOnlyWhatChanged) {
  {
    PreferenceStore first(file_, log_);
    first.setInt("shared", 1);
    first.save();
  }
  {
    // Both stores are opened before either writes, so b has never seen "fromA". If b wrote its
    // whole contents in place of the file's, that key would be lost.
    PreferenceStore a(file_, log_);
    PreferenceStore b(file_, log_);
    a.setInt("fromA", 1);
    a.save();
    b.setInt("fromB", 2);
    b.save();  // must not wipe what a saved, nor rewrite "shared"
  }
  PreferenceStore store(file_, log_);
  EXPECT_EQ(store.getInt("fromA"), 1);
  EXPECT_EQ(store.getInt("fromB"), 2);
  EXPECT_EQ(store.getInt("shared"), 1);
}

TEST_F(PreferenceStoreTest, KeysAndValuesWithSqlCharactersRoundTrip) {
  // The keys hold quotes, a statement end, a comment mark and a parameter name, and one is empty.
  // They come back intact only if they are treated as data and not as part of the SQL.
  const std::vector<std::string> keys = {
      "a'; DROP TABLE prefs;--", "a'; DROP TABLE x;--", "\"quoted\"", "semi;colon", "?1", "back\\slash", ""};
  {
    PreferenceStore store(file_, log_);
    for (const auto& key : keys)
      store.setString(key, "v'); DELETE FROM prefs;--" + key);
    store.save();
  }
  PreferenceStore store(file_, log_);
  for (const auto& key : keys)
    EXPECT_EQ(store.getString(key, "missing"), "v'); DELETE FROM prefs;--" + key);
  store.deleteKey("a'; DROP TABLE x;--");
  store.save();
  EXPECT_FALSE(PreferenceStore(file_, log_).hasKey("a'; DROP TABLE x;--"));
  EXPECT_TRUE(PreferenceStore(file_, log_).hasKey("\"quoted\""));
  EXPECT_FALSE(warned());
}

TEST_F(PreferenceStoreTest, OnWriteSeesEverySetAndDelete) {
  PreferenceStore store(file_, log_);
  std::vector<std::string> seen;
  store.onWrite = [&](std::string_view key) {
    seen.emplace_back(key);
    EXPECT_TRUE(store.hasUnsavedChanges());  // called after the change
  };
  store.setInt("a", 1);
  store.setFloat("b", 1.0f);
  store.setString("c", "x");
  store.deleteKey("a");
  // Deleting an absent key makes no call, so it leaves no entry in the list.
  store.deleteKey("absent");
  store.deleteAll();
  // The sets give a, b, c and the delete gives a. deleteAll then reports the keys still there, b
  // and c, one call each.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

TEST_F(PreferenceStoreTest, GarbageFileIsKeptAsideAndAFreshStoreWorks) {
  std::string garbage;
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(42);
  for (int i = 0; i < 8192; ++i)
    garbage.push_back(static_cast<char>(random()));
  writeBytes(file_, garbage);
  // The journal has to move away with its database. Left in place, SQLite could take it for an
  // unfinished transaction of the fresh file.
  writeBytes(fs::path(file_.string() + "-journal"), "stale journal");
  {
    PreferenceStore store(file_, log_);
    EXPECT_TRUE(store.persistent());
    const auto broken = brokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(readBytes(broken[0]), garbage);
    EXPECT_EQ(readBytes(broken[0].string() + "-journal"), "stale journal");
    EXPECT_TRUE(log_.contains(LogLevel::Warning, file_.string() + " could not be read ("));
    EXPECT_TRUE(
        log_.contains(LogLevel::Warning, "kept it as " + broken[0].string() + " and started a fresh store"));
    EXPECT_FALSE(store.hasKey("anything"));
    // Written by the destructor, which shows that the fresh store saves like any other.
    store.setInt("level", 1);
  }
  // Drops the expected warnings, so that warned() below speaks only for the second opening.
  log_.clearCapture();
  PreferenceStore store(file_, log_);
  EXPECT_EQ(store.getInt("level"), 1);
  EXPECT_FALSE(warned());
  EXPECT_EQ(brokenFiles().size(), 1u);
}

TEST_F(PreferenceStoreTest, ForeignDatabasesAreKeptAside) {
  // Valid SQLite files that are not this store's: another table, a prefs table without the kind
  // column, and one with the column but an application id of 1234.
  const char* layouts[] = {
      "CREATE TABLE settings (name TEXT, val INTEGER); INSERT INTO settings VALUES ('level', 9);",
      "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('level', 9);",
      "PRAGMA application_id = 1234; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
      "value);",
  };
  std::vector<std::string> originals;
  for (const char* sql : layouts) {
    fs::remove(file_);
    makeDatabase(file_, sql);
    // Taken before a store opens the file, to compare with the copy set aside later.
    originals.push_back(readBytes(file_));
    log_.clearCapture();
    PreferenceStore store(file_, log_);
    EXPECT_TRUE(log_.contains(LogLevel::Warning, "and started a fresh store")) << sql;
    EXPECT_FALSE(store.hasKey("level"));
    store.setInt("fresh", 1);
    store.save();
    EXPECT_EQ(PreferenceStore(file_, log_).getInt("fresh"), 1) << sql;
  }
  // Several in the same second get distinct names; none overwrites another.
  const auto broken = brokenFiles();
  ASSERT_EQ(broken.size(), originals.size());
  std::vector<std::string> kept;
  for (const auto& file : broken)
    kept.push_back(readBytes(file));
  // Both lists are sorted by content, because the order of the file names need not follow the
  // order in which the files were made.
  std::sort(kept.begin(), kept.end());
  std::sort(originals.begin(), originals.end());
  EXPECT_EQ(kept, originals);
}

TEST_F(PreferenceStoreTest, UnreadableRowIsSkippedAndLeftOnDisk) {
  {
    PreferenceStore store(file_, log_);
    store.setInt("good", 1);
    store.save();
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // Added past the store: the kind says int but the value is text, a mismatch the store has to
  // notice when it loads the row.
  ASSERT_EQ(
      sqlite3_exec(db, "INSERT INTO prefs VALUES ('odd', 'int', 'not a number')", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  {
    PreferenceStore store(file_, log_);
    EXPECT_EQ(store.getInt("good"), 1);
    EXPECT_FALSE(store.hasKey("odd"));
    EXPECT_TRUE(log_.contains(LogLevel::Warning, "'odd'"));
    // This makes the destructor save, so the odd row has to survive a write and not just a load.
    store.setInt("good", 2);
  }
  EXPECT_TRUE(brokenFiles().empty());
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'odd'", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "not a number");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(PreferenceStoreTest, WorksInMemoryWhenNoFileCanBeMade) {
  // SQLite makes a missing file but not a missing folder, so opening this path fails.
  const fs::path nowhere = folder_ / "missing-folder" / "prefs.db";
  PreferenceStore store(nowhere, log_);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(log_.contains(LogLevel::Error, nowhere.string()));
  store.setInt("level", 5);
  EXPECT_EQ(store.getInt("level"), 5);
  log_.clearCapture();
  store.save();
  EXPECT_TRUE(log_.contains(LogLevel::Error, "cannot save"));
  // Neither the opening nor the save may make the folder on its own.
  EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// A full disk for this process while it lasts: files can be made but not grow (a write fails with EFBIG,
// where a full disk says ENOSPC; SQLite reports both as a failed write).
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal is ignored before the limit drops. By default SIGXFSZ ends the process; ignored,
    // the write fails with an error that SQLite can report.
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    // The limit is lifted before the old signal action returns, so no write can meet the limit
    // with the default action in force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

// The value under a key as the file holds it, read past the store.
std::optional<int> storedInt(const fs::path& file, const char* key) {
  sqlite3* db = nullptr;
  std::optional<int> value;
  // Read-only, so looking never makes a missing file.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    // If the table is missing, this fails and the result stays nullopt, the same as for a missing
    // key.
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      // The null last argument tells SQLite not to copy or free the key, which must therefore stay
      // alive until the statement is finalized.
      sqlite3_bind_text(stmt, 1, key, -1, nullptr);
      if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  // Closed after a failed open too, because SQLite normally hands back a handle even then.
  sqlite3_close(db);
  return value;
}

TEST_F(PreferenceStoreTest, AFailedSaveKeepsThePreviousOneSaysSoAndTheNextSaveWritesItAll) {
  PreferenceStore store(file_, log_);
  std::vector<std::string> failures;
  store.onSaveFailed = [&](const std::string& reason) { failures.push_back(reason); };
  store.setInt("Level", 1);
  store.save();
  ASSERT_TRUE(failures.empty());
  {
    const FullDisk full;
    // Level 2 stays pending when its save fails, and the second failing save has Money to write as
    // well. The file keeps Level 1 throughout.
    store.setInt("Level", 2);
    store.save();
    store.setInt("Money", 57);
    store.save();
  }
  ASSERT_EQ(failures.size(), 2u) << "every failed save is told";
  EXPECT_FALSE(failures[0].empty()) << "with its reason";
  EXPECT_TRUE(log_.contains(LogLevel::Error, "saving"));
  EXPECT_EQ(storedInt(file_, "Level"), 1) << "the previous save is kept";
  EXPECT_EQ(storedInt(file_, "Money"), std::nullopt);
  EXPECT_TRUE(store.hasUnsavedChanges());
  // Nothing was set since the failures; this save alone must write both pending values.
  store.save();
  EXPECT_EQ(failures.size(), 2u);
  EXPECT_FALSE(store.hasUnsavedChanges());
  EXPECT_EQ(storedInt(file_, "Level"), 2);
  EXPECT_EQ(storedInt(file_, "Money"), 57);
}

// A fresh folder on a full disk: SQLite makes the file but cannot write its first table. No empty store may
// stay behind (it would read as a new player), and once there is room a save makes the store after all.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeMadeLeavesNoEmptyFileAndIsMadeOnceThereIsRoom) {
  // Held in an optional so that the limit can be lifted in the middle of the test while the store
  // lives on.
  std::optional<FullDisk> full;
  full.emplace();
  PreferenceStore store(file_, log_);
  std::vector<std::string> failures;
  // Set after the constructor has run, so the failed opening is not in this list; the single entry
  // below comes from the save.
  store.onSaveFailed = [&](const std::string& reason) { failures.push_back(reason); };
  EXPECT_FALSE(store.persistent());
  EXPECT_FALSE(fs::exists(file_)) << "no empty store left";
  EXPECT_FALSE(fs::exists(file_.string() + "-journal"));
  store.setInt("Level", 3);
  store.save();
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_FALSE(fs::exists(file_)) << "nor by a save that tried again";
  full.reset();
  store.setInt("Money", 5);
  // Level was set while nothing could be written. It has to reach the file together with Money
  // once this save makes the store.
  store.save();
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(storedInt(file_, "Level"), 3);
  EXPECT_EQ(storedInt(file_, "Money"), 5);
}

// A store that could not be opened at its start is opened again at a save: what the run set wins, what the
// file holds besides stays, and what the run deleted stays deleted.
TEST_F(PreferenceStoreTest, AStoreOpenedAgainForASaveKeepsTheRunsChangesOverTheFile) {
  {
    PreferenceStore first(file_, log_);
    first.setInt("Level", 7);
    first.setInt("Audio", 0);
    first.setString("gone", "x");
  }
  // Its folder is not there at the start; then the player's store appears in it.
  PreferenceStore store(folder_ / "missing" / "prefs.db", log_);
  EXPECT_FALSE(store.persistent());
  fs::create_directories(folder_ / "missing");
  fs::copy_file(file_, folder_ / "missing" / "prefs.db");
  // The store has not read the file yet and does not know it holds Level 7 and "gone". Both the
  // new value and the deletion must be remembered until the save opens the file.
  store.setInt("Level", 8);
  store.deleteKey("gone");
  // A set between two deletes: the last action counts, so the key must still be removed from the
  // file.
  store.setInt("gone", 1);
  store.deleteKey("gone");
  store.save();
  ASSERT_TRUE(store.persistent());
  // The default is 1 and the file holds 0, so a 0 here can only come from the file.
  EXPECT_EQ(store.getInt("Audio", 1), 0) << "taken in from the file";
  PreferenceStore again(folder_ / "missing" / "prefs.db", log_);
  EXPECT_EQ(again.getInt("Level"), 8);
  EXPECT_EQ(again.getInt("Audio", 1), 0);
  EXPECT_FALSE(again.hasKey("gone"));
}

TEST_F(PreferenceStoreTest, SomethingElseAtThePathIsLeftAlone) {
  // Makes the path of the database itself a folder with something in it. SQLite cannot open it,
  // and the store may not move it aside as a broken file.
  fs::create_directories(file_ / "inside");
  {
    PreferenceStore store(file_, log_);
    EXPECT_FALSE(store.persistent());
    store.setInt("level", 1);
    EXPECT_EQ(store.getInt("level"), 1);
  }
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
  EXPECT_TRUE(brokenFiles().empty());
}

// Runs body in a child that must end by SIGKILL; a failed check in the child exits with code 1 instead.
void runChildUntilKilled(const std::function<void()>& body) {
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    body();
    // _exit skips destructors and exit handlers, so the child neither cleans up the parent's
    // folder nor goes on with the test run.
    _exit(1);  // body returned: it should have been killed
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // If the child ended by itself, the exit code in the message tells where: 1 for a body that
  // returned, 2 and 3 for the checks inside the bodies.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST_F(PreferenceStoreTest, KillKeepsTheLastSaveAndDropsUnsavedWrites) {
  constexpr int kKeys = 1000;
  runChildUntilKilled([&] {
    Log log;
    log.setStderr(false);
    // Opened inside the child, since an SQLite connection must not be carried across a fork.
    PreferenceStore store(file_, log);
    if (!store.persistent()) _exit(2);
    store.setInt("level", 1);
    store.setString("name", "saved");
    for (int i = 0; i < kKeys; ++i)
      store.setInt("k" + std::to_string(i), i);
    store.save();
    if (store.hasUnsavedChanges()) _exit(3);
    // From here on nothing is saved. These changes must leave no trace, including the deletion and
    // the thousand overwritten values.
    store.setInt("level", 2);
    store.setInt("unsaved", 1);
    store.deleteKey("name");
    for (int i = 0; i < kKeys; ++i)
      store.setInt("k" + std::to_string(i), -i);
    // SIGKILL cannot be caught and runs no destructor, so the save in the store's destructor never
    // happens.
    raise(SIGKILL);
  });
  PreferenceStore store(file_, log_);
  EXPECT_EQ(store.getInt("level"), 1);
  EXPECT_EQ(store.getString("name"), "saved");
  EXPECT_FALSE(store.hasKey("unsaved"));
  // The default lies outside the range of both the saved and the unsaved values, so a missing key
  // cannot pass for a right one.
  for (int i = 0; i < kKeys; ++i)
    ASSERT_EQ(store.getInt("k" + std::to_string(i), -99999), i) << i;
  EXPECT_FALSE(warned());
  EXPECT_TRUE(brokenFiles().empty());
}

// The child saves generation after generation of many keys until the parent kills it at a random moment,
// mostly in the middle of a save. Whatever the moment, the file must hold one whole generation.
TEST_F(PreferenceStoreTest, KillDuringSavesLeavesOneWholeSave) {
  constexpr int kKeys = 500;
  std::mt19937 random(7);
  int lastGeneration = 0;
  for (int round = 0; round < 6; ++round) {
    // The child writes one byte into this pipe after its first save, which tells the parent when
    // it may start its random wait.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      close(ready[0]);
      Log log;
      log.setStderr(false);
      PreferenceStore store(file_, log);
      if (!store.persistent()) _exit(2);
      bool signalled = false;
      // Goes on from the generation found in the file, so the numbers keep rising from one round
      // to the next. The loop has no end; only a failed check or the kill stops it.
      for (int generation = store.getInt("generation") + 1;; ++generation) {
        for (int i = 0; i < kKeys; ++i)
          store.setInt("k" + std::to_string(i), generation);
        store.setInt("generation", generation);
        store.save();
        if (store.hasUnsavedChanges()) _exit(3);
        // The byte is sent once. Later passes save without a pause, which makes it likely that the
        // kill lands inside a save.
        if (!signalled) {
          signalled = write(ready[1], "x", 1) == 1;
        }
      }
    }
    // The parent gives up its own write end, so that a child that dies early makes read return 0
    // instead of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "child did not finish its first save";
    close(ready[0]);
    // Waits between 0 and 19,999 microseconds. The seed repeats the waits, but where the child
    // stands at that moment still varies.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(pid, SIGKILL);
    int status = 0;
    // The child must be gone before the store is opened, or it could still be holding the file.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    // Opening the file lets SQLite roll back a save that was cut off.
    PreferenceStore store(file_, log_);
    const int generation = store.getInt("generation");
    // Strictly greater, because the child had finished at least one save of this round before it
    // was killed.
    EXPECT_GT(generation, lastGeneration) << "round " << round;
    // The keys must agree with the generation number; a mix of old and new values would mean half
    // a save had reached the file.
    for (int i = 0; i < kKeys; ++i)
      ASSERT_EQ(store.getInt("k" + std::to_string(i)), generation) << "round " << round << " key " << i;
    lastGeneration = generation;
  }
  EXPECT_FALSE(warned());
  EXPECT_TRUE(brokenFiles().empty());
}

}  // namespace
}  // namespace engine
