#include "engine/io/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (a child that exited and was reaped).
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What a kill during a save leaves beside the file is removed at the next start; what a save going on now
// writes, and every other file, stays.
TEST(AtomicFile, RemovesOnlyTheTemporariesOfProcessesThatEnded) {
  const fs::path dir = fs::temp_directory_path() / ("mishap-atomic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  const std::string dead = std::to_string(endedProcess());
  const std::string living = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"game_level_data.json.tmp-" + dead, true},
      {"Scene5.json.tmp-" + dead, true},  // cut short or empty alike
      {"game_level_data.json.tmp-" + living, false},
      {"game_level_data.json.tmp-" + std::to_string(::getpid()), false},
      {"game_level_data.json", false},
      {"notes.tmp-", false},
      {"notes.tmp-12x", false},
      {".tmp-" + dead, false},
      {"notes.tmp--" + dead, false},
      {"notes.tmp", false},
  };
  for (const Case& c : cases)
    std::ofstream(dir / c.name) << (c.removed ? "{\"sceneDa" : "");
  fs::create_directories(dir / ("folder.tmp-" + dead));  // not a file
  std::ofstream(dir / "sub" / ("deeper.json.tmp-" + dead)) << "";

  // Limited to one file's temporaries, the others stay.
  EXPECT_EQ(engine::removeStaleTemporaries(dir, "Scene5.json"),
            std::vector<fs::path>{dir / ("Scene5.json.tmp-" + dead)});
  std::vector<fs::path> removed = engine::removeStaleTemporaries(dir);
  EXPECT_EQ(removed, std::vector<fs::path>{dir / ("game_level_data.json.tmp-" + dead)});
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp-" + dead)));
  EXPECT_TRUE(fs::exists(dir / "sub" / ("deeper.json.tmp-" + dead))) << "only the folder itself";
  EXPECT_TRUE(engine::removeStaleTemporaries(dir / "not-there").empty());
  fs::remove_all(dir);
}

}  // namespace
