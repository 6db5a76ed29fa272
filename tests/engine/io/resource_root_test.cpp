/*
 * Checks the search for the resources folder that starts from the path of the program. A folder
 * counts only if it holds the marker file; the installed location is tried first, then a resources
 * folder beside the program and in the directories above it, up to the filesystem root. Each
 * fixture test lays out its own tree under the temporary directory, and the last test checks the
 * path of the running program itself.
 */
#include "engine/io/resource_root.h"

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourceRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test programs running at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("mishap-root-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A resources folder at a path under the root: with the marker file, or only the folder.
  void resourcesAt(const std::string& path, bool marked = true) {
    fs::create_directories(root_ / path);
    if (marked) std::ofstream(root_ / path / "game_data.json") << "{}";
  }
  // Makes the folder of the program but not the program, so the search has only the path to go by.
  ResourceSearch find(const std::string& program) const {
    fs::create_directories((root_ / program).parent_path());
    return findResources(root_ / program, "../share/mishap/resources", "game_data.json");
  }

  fs::path root_;
};

TEST_F(ResourceRootTest, FindsTheInstalledOrTheBuildTreeResources) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> folders;  // made under the root, marked or not
    std::string program;
    std::string expected;  // under the root; empty: none found
  };
  const std::vector<Case> cases = {
      {"installed",
       {{"prefix/share/mishap/resources", true}},
       "prefix/bin/mishap",
       "prefix/share/mishap/resources"},
      {"installed wins over a tree above",
       {{"prefix/share/mishap/resources", true}, {"resources", true}},
       "prefix/bin/mishap",
       "prefix/share/mishap/resources"},
      {"build tree, three folders up",
       {{"src/resources", true}},
       "src/build/src/app/mishap",
       "src/resources"},
      {"the nearest above wins",
       {{"a/resources", true}, {"a/b/resources", true}},
       "a/b/c/mishap",
       "a/b/resources"},
      {"a folder without the marker is passed over",
       {{"a/b/resources", false}, {"a/resources", true}},
       "a/b/c/mishap",
       "a/resources"},
      {"an installed folder without the marker is passed over",
       {{"prefix/share/mishap/resources", false}},
       "prefix/bin/mishap",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share root_, so folders left by the previous case could be found instead.
    fs::remove_all(root_);
    for (const auto& [folder, marked] : c.folders)
      resourcesAt(folder, marked);
    const ResourceSearch search = find(c.program);
    if (c.expected.empty()) {
      // Nothing under the root; the walk may still meet a real resources folder above the temporary one.
      EXPECT_FALSE(search.found && search.found->string().starts_with(root_.string()));
    } else {
      ASSERT_TRUE(search.found);
      // Both sides are resolved because the temporary directory may itself be reached through a
      // link, which would make equal places compare unequal.
      EXPECT_EQ(fs::weakly_canonical(*search.found), fs::weakly_canonical(root_ / c.expected));
    }
  }
}

TEST_F(ResourceRootTest, NamesEveryPlaceItLookedIn) {
  const ResourceSearch search = find("prefix/bin/mishap");
  ASSERT_GE(search.looked.size(), 3u);
  // Paths compare by their text, so this also requires that the ".." of "prefix/bin/../share" has
  // been folded away.
  EXPECT_EQ(search.looked[0], root_ / "prefix/share/mishap/resources");
  EXPECT_EQ(search.looked[1], root_ / "prefix/bin/resources");
  EXPECT_EQ(search.looked[2], root_ / "prefix/resources");
  EXPECT_EQ(search.looked.back(), fs::path("/resources"));
}

TEST_F(ResourceRootTest, WithoutAProgramFindsNothing) {
  EXPECT_FALSE(findResources({}, "../share/mishap/resources", "game_data.json").found);
}

TEST(ExecutablePath, IsThisTestProgram) {
  const fs::path self = executablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(self.is_absolute());
  // Tied to the name of the test binary: renaming that build target means changing this line.
  EXPECT_EQ(self.filename(), "engine_tests");
}

}  // namespace
}  // namespace engine
