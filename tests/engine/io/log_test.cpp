/*
 * Writes lines to a Log and reads them back from each place they can go: the capture in memory, a
 * file, a listener and stderr. Each test has its own Log and, except where stderr itself is
 * tested, mutes it before the first line. The file tests work in temporary folders named after the
 * process and read the file while the log is still open, so a line must have reached the file by
 * the time the logging call returns.
 */
#include "engine/io/log.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

const std::string kChinese = "无法触发事件";  // a game message, compared byte for byte

// Line breaks are dropped and the one at the end of the file adds no empty entry. A file that
// cannot be opened gives an empty list.
std::vector<std::string> readLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The size is compared first because the subtraction is unsigned and would wrap round for a text
// shorter than the ending. File lines are checked by their ending since other text stands before
// the level.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Log, CapturesLinesWithTheirLevelInOrder) {
  Log log;
  log.setStderr(false);
  log.info("loaded {} levels", 12);
  log.error("no such prefab {}", "Car");
  log.warning(std::string_view("slow frame"));
  log.write(LogLevel::Info, kChinese);
  log.info("{}: {}", "事件", kChinese);

  const auto& lines = log.captured();
  // The loop below runs over the captured lines and indexes the expected ones, so a longer capture
  // must stop the test here.
  ASSERT_EQ(lines.size(), 5u);
  const LogEntry expected[] = {
      {LogLevel::Info, "loaded 12 levels"},  {LogLevel::Error, "no such prefab Car"},
      {LogLevel::Warning, "slow frame"},     {LogLevel::Info, kChinese},
      {LogLevel::Info, "事件: " + kChinese},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].level, expected[i].level) << i;
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
  }
  EXPECT_EQ(lines[3].text.size(), 18u);  // six characters of three bytes, untouched

  // contains() searches the capture, so clearing it makes both come up empty.
  log.clearCapture();
  EXPECT_TRUE(log.captured().empty());
  EXPECT_FALSE(log.contains("levels"));
}

TEST(Log, ContainsMatchesPartOfALineAndTheLevel) {
  Log log;
  log.setStderr(false);
  log.warning("ItemPrefabs/Car: " + kChinese);
  log.info("all fine");

  EXPECT_TRUE(log.contains("触发"));
  // Level and text must match on the same line: the text was logged only as a warning, so asking
  // for it as an error or as info finds nothing.
  EXPECT_TRUE(log.contains(LogLevel::Warning, "触发"));
  EXPECT_FALSE(log.contains(LogLevel::Error, "触发"));
  EXPECT_FALSE(log.contains(LogLevel::Info, "触发"));
  EXPECT_TRUE(log.contains(LogLevel::Info, "fine"));
  EXPECT_FALSE(log.contains("not logged"));
}

TEST(Log, CaptureKeepsTheNewestLines) {
  Log log;
  log.setStderr(false);
  for (std::size_t i = 0; i < Log::kCaptureLimit + 5; ++i)
    log.info("line {}", i);
  ASSERT_EQ(log.captured().size(), Log::kCaptureLimit);
  EXPECT_EQ(log.captured().front().text, "line 5");
  EXPECT_EQ(log.captured().back().text, "line " + std::to_string(Log::kCaptureLimit + 4));
}

// A fresh folder for one test, removed afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("mishap-log-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(LogFileTest, OpenFileAppendsEachLine) {
  const fs::path file = folder_ / "game.log";
  {
    // The block closes this stream, so its line is in the file before the log opens it.
    std::ofstream earlier(file, std::ios::binary);
    earlier << "from an earlier run\n";
  }

  Log log;
  log.setStderr(false);
  // Opening a file does not write out what was captured before: the three lines counted below are
  // the earlier run's and the two that follow the opening.
  log.info("before the file");
  ASSERT_TRUE(log.openFile(file.string()));
  log.info("started");
  log.error(kChinese);

  const auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "from an earlier run");
  EXPECT_TRUE(endsWith(lines[1], " info: started")) << lines[1];
  EXPECT_TRUE(endsWith(lines[2], " error: " + kChinese)) << lines[2];

  // A failed open returns false and logs a warning with the path.
  EXPECT_FALSE(log.openFile((folder_ / "no/such/folder/game.log").string()));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no/such/folder/game.log"));
  log.info("after the failed open");
  // The failed open also ends writing to the first file: neither the warning nor the line after it
  // is added to the three.
  EXPECT_EQ(readLines(file).size(), 3u);
}

TEST(Log, ListenerSeesEachEntry) {
  Log log;
  log.setStderr(false);
  std::vector<LogEntry> heard;
  // The lambda captures nothing, so that it converts to a plain function pointer; the list reaches
  // it through the user pointer and has to live as long as the listener is set.
  log.setListener(
      [](void* user, const LogEntry& e) { static_cast<std::vector<LogEntry>*>(user)->push_back(e); }, &heard);
  log.info("one");
  log.error(kChinese);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].level, LogLevel::Info);
  EXPECT_EQ(heard[0].text, "one");
  EXPECT_EQ(heard[1].level, LogLevel::Error);
  EXPECT_EQ(heard[1].text, kChinese);

  log.setListener(nullptr, nullptr);
  log.info("two");
  EXPECT_EQ(heard.size(), 2u);
}

TEST(Log, StderrCanBeMuted) {
  Log log;
  ::testing::internal::CaptureStderr();
  // Nothing switched stderr on, so this also shows that a new Log writes there by default.
  log.warning(kChinese);
  log.setStderr(false);
  log.error("quiet");
  const std::string written = ::testing::internal::GetCapturedStderr();
  // On stderr a line starts directly with its level, and the muted error is missing.
  EXPECT_EQ(written, "warning: " + kChinese + "\n");
  EXPECT_TRUE(log.contains(LogLevel::Error, "quiet"));  // muted lines are still captured
}

TEST(Log, TheFileBecomesItsOlderOneAtItsLimitAndOnlyTwoAreKept) {
  const fs::path folder = fs::temp_directory_path() / ("mishap-log-rotate-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "mishap.log", older = folder / "mishap.log.1";
  const std::string line(200, 'x');
  {
    // A launch whose lines run past the limit: the first part is set aside as it goes.
    Log log;
    log.setStderr(false);
    ASSERT_TRUE(log.openFile(file.string()));
    // Each written line is longer than 200 bytes, since a number and the level go with it, so
    // together they pass three times the limit. Two files of about one limit each cannot hold them
    // all, and the oldest lines must be dropped.
    const std::size_t lines = 3 * Log::kFileLimit / line.size();
    for (std::size_t i = 0; i < lines; ++i)
      log.info("{} {}", i, line);
    EXPECT_LT(fs::file_size(file), Log::kFileLimit);
    // The line that reaches the limit is written whole before the file is set aside, so the older
    // file may exceed the limit by up to about one line; 300 bytes leave room for it.
    EXPECT_GE(fs::file_size(older), Log::kFileLimit);
    EXPECT_LT(fs::file_size(older), Log::kFileLimit + 300);
    const auto last = readLines(file);
    ASSERT_FALSE(last.empty());
    // Lines count from 0, so the last one carries the number lines - 1, and it must be in the
    // current file, not the older one.
    EXPECT_TRUE(endsWith(last.back(), std::to_string(lines - 1) + " " + line));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  }
  {
    // A launch that finds the file at its limit (the lines of earlier launches) begins a new one.
    std::ofstream(file, std::ios::binary | std::ios::app) << std::string(Log::kFileLimit, 'y') << '\n';
    Log log;
    log.setStderr(false);
    ASSERT_TRUE(log.openFile(file.string()));
    log.info("a new launch");
    // The full file was set aside when it was opened, before the new line was written.
    EXPECT_EQ(readLines(file).size(), 1u);
    // The long line is now the last of the older file, which shows that the previous older file
    // was replaced.
    EXPECT_EQ(readLines(older).back(), std::string(Log::kFileLimit, 'y'));
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
