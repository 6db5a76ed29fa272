/*
 * Sends 24001 events through a PublisherSdk that writes to a scratch folder, then checks its
 * count, the events it holds in memory and the two files left on disk.
 */
#include "engine/platform/publisher_sdk.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/io/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(PublisherSdk, ALongRunKeepsTheLatestEventsAndTwoFilesAtMost) {
  // The process id keeps test programs that run side by side out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("mishap-sdk-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "publisher_events.jsonl";
  Log log;
  log.setStderr(false);
  PublisherSdk sdk(file, log);
  sdk.initialize();
  constexpr int kLevels = 12000;
  for (int level = 1; level <= kLevels; ++level) {
    sdk.levelStarted(level);
    sdk.levelCompleted(level);
  }
  // Two events a level and one from initialize().
  EXPECT_EQ(sdk.sent(), 2u * kLevels + 1);
  ASSERT_EQ(sdk.events().size(), PublisherSdk::kKeptEvents);
  EXPECT_EQ(sdk.events().back(), R"({"event":"level_completed","level":12000})");
  // The line that reaches the limit may overshoot it; the longest here is 42 bytes with its
  // newline, within the 64.
  EXPECT_LE(fs::file_size(file), PublisherSdk::kFileLimit + 64);
  fs::path older = file;
  older += ".1";
  EXPECT_GE(fs::file_size(older), PublisherSdk::kFileLimit);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  // The newest file ends with the newest event, whole.
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    last = line;
  EXPECT_EQ(last, R"({"event":"level_completed","level":12000})");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
