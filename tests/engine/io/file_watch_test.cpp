/*
 * Checks that a file watch tells of a change once and that an atomic replace puts down either the
 * whole new text or nothing. A watch takes the file's state as its baseline when it is made;
 * changed() compares with that baseline and moves it on, and rebase() moves it on without a
 * report. The fixture gives each test an empty folder with one file path in it.
 */
#include "engine/io/file_watch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/atomic_file.h"

namespace {

namespace fs = std::filesystem;

class FileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("mishap-file-watch-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "scene.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the text and moves the modification time on by `seconds`, as a later save would (file systems
  // keep coarse times, so two quick writes may share one).
  void write(const std::string& text, int seconds = 0) {
    // The stream is a temporary and closes here, so the time read on the next line is the one left
    // by the finished write.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << text;
    if (seconds) fs::last_write_time(file_, fs::last_write_time(file_) + std::chrono::seconds(seconds));
  }

  fs::path dir_, file_;
};

TEST_F(FileWatchTest, ReportsEachOutsideChangeOnce) {
  write("{}");
  engine::FileWatch watch(file_);
  EXPECT_FALSE(watch.changed());
  // Each write starts from the current time, so the later one is moved on by 4 seconds. Another 2
  // could land on the very time this write gets, and the sizes are equal there.
  write("{\"a\": 1}", 2);
  EXPECT_TRUE(watch.changed());
  EXPECT_FALSE(watch.changed());
  // Same size, later time.
  write("{\"a\": 2}", 4);
  EXPECT_TRUE(watch.changed());
}

TEST_F(FileWatchTest, AFileThatGoesAndComesBackIsAChange) {
  write("{}");
  engine::FileWatch watch(file_);
  fs::remove(file_);
  EXPECT_TRUE(watch.changed());
  // The missing file is now the baseline, so its absence is not told twice.
  EXPECT_FALSE(watch.changed());
  write("{}");
  EXPECT_TRUE(watch.changed());
}

TEST_F(FileWatchTest, TheOwnersWriteIsTakenInByRebase) {
  write("{}");
  engine::FileWatch watch(file_);
  write("{\"mine\": true}", 2);
  watch.rebase();
  EXPECT_FALSE(watch.changed());
}

TEST_F(FileWatchTest, AnAtomicReplaceLeavesTheNewTextAloneAndNoTemporaryFile) {
  write("old");
  engine::replaceFileAtomically(file_, "new text");
  std::ifstream in(file_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new text");
  // Only scene.json may be in the folder; a leftover temporary file would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileWatchTest, AReplaceThatCannotBeWrittenKeepsTheOldFile) {
  write("old");
  EXPECT_THROW(engine::replaceFileAtomically(dir_ / "no-such-folder" / "scene.json", "x"),
               fs::filesystem_error);
  std::ifstream in(file_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

}  // namespace
