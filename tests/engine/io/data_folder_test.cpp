/*
 * Checks how the data folder is chosen and how it is made. The table test puts a command-line
 * value and three environment variables through resolveDataFolder, setting the variables anew for
 * each row so that no row inherits from the one before. The environment belongs to the whole
 * process, so a guard takes a snapshot first and writes it back when the test ends. The
 * ensureFolder tests work in a private folder that their fixture makes before the body and removes
 * after it.
 */
#include "engine/io/data_folder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // The value is copied into a string at once, because a later setenv or unsetenv may
      // invalidate the pointer getenv returned. A null pointer becomes nullopt, which keeps
      // "unset" apart from "set to nothing".
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_)
      set(name.c_str(), value);
  }
  // A copy would restore the same variables a second time, perhaps after another test had changed
  // them.
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

  static void set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct FolderCase {
  std::optional<std::string> commandLine;
  std::optional<std::string> mishapDataDir;
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  fs::path expected;
};

TEST(DataFolder, PrecedenceTable) {
  EnvGuard guard({"MISHAP_DATA_DIR", "XDG_DATA_HOME", "HOME"});
  const std::optional<std::string> none;
  // Rows run from the strongest source to the weakest. With no command line, no MISHAP_DATA_DIR
  // and XDG_DATA_HOME "relative/xdg", the relative path is passed over and HOME "/home/p" gives
  // "/home/p/.local/share/mishap".
  const FolderCase cases[] = {
      {"/cmd", "/env", "/xdg", "/home/p", "/cmd"},
      {"saves", "/env", "/xdg", "/home/p", "saves"},  // a relative --data-dir is the player's choice
      {"", "/env", "/xdg", "/home/p", "/env"},        // an empty --data-dir names nothing
      {none, "/env", "/xdg", "/home/p", "/env"},
      {none, "", "/xdg", "/home/p", "/xdg/mishap"},
      {none, none, "/xdg", "/home/p", "/xdg/mishap"},
      {none, none, "relative/xdg", "/home/p", "/home/p/.local/share/mishap"},
      {none, none, "", "/home/p", "/home/p/.local/share/mishap"},
      {none, none, none, "/home/p", "/home/p/.local/share/mishap"},
      {none, none, none, "", "./mishap-data"},
      {none, none, none, none, "./mishap-data"},
  };
  for (const FolderCase& c : cases) {
    EnvGuard::set("MISHAP_DATA_DIR", c.mishapDataDir);
    EnvGuard::set("XDG_DATA_HOME", c.xdgDataHome);
    EnvGuard::set("HOME", c.home);
    EXPECT_EQ(resolveDataFolder(c.commandLine), c.expected)
        << "cmd=" << c.commandLine.value_or("<none>")
        << " MISHAP_DATA_DIR=" << c.mishapDataDir.value_or("<unset>")
        << " XDG_DATA_HOME=" << c.xdgDataHome.value_or("<unset>") << " HOME=" << c.home.value_or("<unset>");
  }
}

class EnsureFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart, and the test name does so
    // within one run.
    root_ = fs::temp_directory_path() / ("mishap-folder-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(EnsureFolderTest, CreatesParentsAndAcceptsAnExistingFolder) {
  const fs::path folder = root_ / "a" / "b" / "mishap";
  ensureFolder(folder);
  EXPECT_TRUE(fs::is_directory(folder));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // ensureFolder meets the folder again.
  std::ofstream(folder / "keep.txt") << "player data";
  ensureFolder(folder);
  EXPECT_TRUE(fs::exists(folder / "keep.txt"));
}

TEST_F(EnsureFolderTest, ThrowsNamingTheFolderWhenAFileIsInTheWay) {
  const fs::path file = root_ / "taken";
  std::ofstream(file) << "x";
  // Two ways to be blocked: the path itself is a regular file, or one of its parents is.
  for (const fs::path& folder : {file, file / "below"}) {
    try {
      ensureFolder(folder);
      ADD_FAILURE() << "no exception for " << folder;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(fs::is_regular_file(file));
}

}  // namespace
}  // namespace engine
