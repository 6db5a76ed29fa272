/*
 * Loads files below a root folder by a path without extension and by type, and checks lookup,
 * caching, release and the refusal of paths that lead outside. The fixture builds a real folder
 * tree for each test; files are written, loaded through Resources, and often rewritten to tell a
 * cached object from a fresh read. TextAsset is loaded without any set-up here, while Level needs
 * addLevelLoader first, whose counter shows how often a file was really read. Equal pointers mean
 * that the cache answered.
 */
#include "engine/io/resources.h"

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/json.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A resource type of the tests' own, which holds another resource: the title stays null when the
// file names none, and otherwise lives at least as long as its level.
struct Level {
  int width = 0;
  std::shared_ptr<const TextAsset> title;
};

// Each test gets its own folder: <base>/res is the resources root, <base> itself counts as "outside".
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("mishap-resources-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    root_ = base_ / "res";
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(base_); }

  // Makes the folders on the way and replaces what the file held. The stream closes on return, so
  // a load right after it sees the whole text.
  static void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

  // A Level loader that counts its calls and reads {"width": n, "title": "<text resource>"}.
  void addLevelLoader(Resources& resources) {
    resources.addLoader<Level>({".level"}, [this](const ResourceFile& f) {
      // Counted before the text is parsed, so attempts that fail are counted too. The lambda keeps
      // a pointer to the fixture, which outlives the Resources that each test creates in its body.
      ++levelLoads_;
      // The resource path, not the file's name on disk, is given to the parser and so appears in
      // its errors.
      const auto json = parseJson(f.readText(), f.path);
      auto level = std::make_shared<Level>();
      level->width = json.at("width").get<int>();
      if (json.contains("title"))
        level->title = f.resources.load<TextAsset>(json["title"].get<std::string>());
      return std::shared_ptr<const Level>(std::move(level));
    });
  }

  fs::path base_, root_;
  int levelLoads_ = 0;
};

// A file of the largest size is read; one byte more is refused before it is read, with the resource and the
// file named. (Sparse files: nothing of them is written to the disk.)
TEST_F(ResourcesTest, FileLargerThanTheLimitIsRefused) {
  Resources resources(root_);
  write(root_ / "largest.json", "");
  // Growing the empty file fills it with zero bytes, and all of them count towards the text's
  // size.
  fs::resize_file(root_ / "largest.json", kMaxResourceBytes);
  EXPECT_EQ(resources.load<TextAsset>("largest")->text.size(), kMaxResourceBytes);

  write(root_ / "Levels/huge.json", "");
  // One byte past the limit: 16777216 + 1 is the 16777217 expected in the message.
  fs::resize_file(root_ / "Levels/huge.json", kMaxResourceBytes + 1);
  try {
    resources.load<TextAsset>("Levels/huge");
    ADD_FAILURE() << "expected a ResourceError";
  } catch (const ResourceError& e) {
    // file() gives the path that was asked for, while the message also names the file on disk.
    EXPECT_EQ(e.file(), "Levels/huge");
    const std::string what = e.what();
    EXPECT_NE(what.find((root_ / "Levels/huge.json").string() + " is 16777217 bytes"), std::string::npos)
        << what;
    EXPECT_NE(what.find("at most 16777216 bytes (16 MiB)"), std::string::npos) << what;
  }
}

TEST_F(ResourcesTest, TextIsFoundWithoutExtensionTxtBeforeJson) {
  write(root_ / "both.txt", "from txt");
  write(root_ / "both.json", "from json");
  write(root_ / "Dialogs/only.json", R"({"a": 1})");
  Resources resources(root_);

  const auto both = resources.load<TextAsset>("both");
  ASSERT_NE(both, nullptr);
  // Both files match the path, so the order of extensions decides. The asset's own path stays
  // without one.
  EXPECT_EQ(both->text, "from txt");
  EXPECT_EQ(both->path, "both");
  const auto only = resources.load<TextAsset>("Dialogs/only");
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->text, R"({"a": 1})");
  EXPECT_TRUE(resources.exists<TextAsset>("Dialogs/only"));
  EXPECT_FALSE(resources.exists<TextAsset>("Dialogs/none"));
}

TEST_F(ResourcesTest, LoadedOnceAndCachedUntilCleared) {
  write(root_ / "note.txt", "first");
  Resources resources(root_);

  const auto a = resources.load<TextAsset>("note");
  // The file changes on disk while its asset is cached; the loads below must still return the
  // first object with the first text.
  write(root_ / "note.txt", "second");
  EXPECT_EQ(resources.load<TextAsset>("note"), a);
  EXPECT_EQ(resources.tryLoad<TextAsset>("note"), a);
  EXPECT_EQ(a->text, "first");

  resources.clearCache();
  const auto b = resources.load<TextAsset>("note");
  // The old asset is still held by the test, so the new one cannot have been given its address,
  // and the comparison really tells two objects apart.
  EXPECT_NE(b, a);
  EXPECT_EQ(b->text, "second");
}

// Scene by scene, the cache lets go of what neither the last scene nor the one before it asked for, once
// nothing else holds it; a level's title goes with the level that holds it, and what every scene asks for
// (the shared level) is read once however many scenes come.
TEST_F(ResourcesTest, SceneChangesReleaseWhatTheLastTwoScenesDidNotUse) {
  for (const char* name : {"shared", "one", "two", "three"})
    write(root_ / "Levels" / (std::string(name) + ".level"),
          std::string(R"({"width": 1, "title": "Titles/)") + name + "\"}");
  for (const char* name : {"shared", "one", "two", "three"})
    write(root_ / "Titles" / (std::string(name) + ".txt"), name);
  Resources resources(root_);
  addLevelLoader(resources);
  // Lists the texts still in the cache. Level titles get there only because the loader asks for
  // them, so this shows what became of them.
  const auto cachedTitles = [&] {
    std::vector<std::string> paths;
    for (const auto& [path, title] : resources.loaded<TextAsset>())
      paths.push_back(path);
    return paths;
  };

  resources.beginScene();
  resources.load<Level>("Levels/shared");
  // A weak pointer watches the level without holding it, so only the cache keeps it alive.
  const std::weak_ptr<const Level> one = resources.load<Level>("Levels/one");
  EXPECT_EQ(resources.releaseUnused(), 0u);

  resources.beginScene();
  resources.load<Level>("Levels/shared");
  const std::shared_ptr<const Level> two = resources.load<Level>("Levels/two");  // held past its scenes
  EXPECT_EQ(resources.releaseUnused(), 0u) << "the scene before the last one keeps its resources";

  resources.beginScene();
  resources.load<Level>("Levels/shared");
  resources.load<Level>("Levels/three");
  // Level one was last asked for in the first scene, and the last two are now the second and the
  // third. Its title was held by that level alone, so one call releases both.
  EXPECT_EQ(resources.releaseUnused(), 2u) << "level one and, with it, its title";
  EXPECT_TRUE(one.expired());
  EXPECT_EQ((std::vector<std::string>{"Titles/shared", "Titles/three", "Titles/two"}), cachedTitles());

  // Two scenes that ask for nothing put the third scene, the last to use shared and three, out of
  // reach.
  resources.beginScene();
  resources.beginScene();
  EXPECT_EQ(resources.releaseUnused(), 4u) << "shared and three with their titles; two is held";
  // The test's pointer keeps level two, and that level keeps its title. Had the cache dropped it
  // while it was held, this load would have made a second object.
  EXPECT_EQ(resources.load<Level>("Levels/two"), two) << "a held resource stays the one object";
  // One read each for shared, one, two and three; the next load of one is the fifth.
  EXPECT_EQ(levelLoads_, 4) << "the shared level was read once";
  EXPECT_EQ(resources.load<Level>("Levels/one")->title->text, "one") << "a released resource reads again";
  EXPECT_EQ(levelLoads_, 5);
}

TEST_F(ResourcesTest, LoadUncachedReadsTheFileEachTimeAndKeepsNothing) {
  write(root_ / "big.txt", "first");
  write(root_ / "big.json", "hidden");
  Resources resources(root_);

  EXPECT_EQ(resources.fileFor<TextAsset>("big"), root_ / "big.txt") << "the file load would read";
  // If this call filled the cache, the cached load further down would return "first" instead of
  // "second".
  const auto a = resources.loadUncached<TextAsset>("big");
  EXPECT_EQ(a->text, "first");
  write(root_ / "big.txt", "second");
  EXPECT_EQ(resources.loadUncached<TextAsset>("big")->text, "second");
  EXPECT_EQ(resources.load<TextAsset>("big")->text, "second") << "nothing cached by the uncached loads";
  // For a missing file fileFor gives an empty optional, while loadUncached throws, as load does.
  EXPECT_EQ(resources.fileFor<TextAsset>("none"), std::nullopt);
  EXPECT_THROW(resources.loadUncached<TextAsset>("none"), ResourceError);
  EXPECT_THROW(resources.loadUncached<TextAsset>("../big"), ResourceError);
}

TEST_F(ResourcesTest, AbsentResourceIsNullForTryLoadAndAnErrorNamingThePathForLoad) {
  Resources resources(root_);
  EXPECT_EQ(resources.tryLoad<TextAsset>("Missing/Thing"), nullptr);
  try {
    resources.load<TextAsset>("Missing/Thing");
    FAIL() << "expected a ResourceError";
  } catch (const ResourceError& e) {
    EXPECT_EQ(e.file(), "Missing/Thing");
    EXPECT_NE(std::string(e.what()).find("Missing/Thing"), std::string::npos) << e.what();
  }
  // Nothing was cached for the miss: the file appears later and loads.
  write(root_ / "Missing/Thing.txt", "here now");
  ASSERT_NE(resources.tryLoad<TextAsset>("Missing/Thing"), nullptr);
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
  // Bait for each path: a file it would reach if it were not refused.
  write(base_ / "secret.txt", "secret");
  write(base_ / "secret.level", R"({"width": 1})");
  // This file makes the folder a exist, so that a/../../secret would really lead out to the secret
  // beside the root.
  write(root_ / "a/inside.txt", "inside");
  // For the path with a zero byte: system calls end a name at that byte, so an extension added
  // after it would be cut off and this file without one would be opened.
  write(root_ / "ok", "ok");
  write(root_ / "ok.level", R"({"width": 1})");
  Resources resources(root_);
  addLevelLoader(resources);

  const std::string paths[] = {
      "../secret",
      "a/../../secret",
      "/etc/passwd",
      "a\\b",
      "",
      std::string("ok\0", 3),
      "..",
      "a/..",
      (base_ / "secret").string(),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE("path \"" + path + "\"");
    EXPECT_THROW(resources.load<TextAsset>(path), ResourceError);
    // A refused path is an error for tryLoad as well; null is kept for a permitted path with no
    // file behind it.
    EXPECT_THROW(resources.tryLoad<TextAsset>(path), ResourceError);
    EXPECT_THROW(resources.load<Level>(path), ResourceError);
    EXPECT_THROW(resources.tryLoad<Level>(path), ResourceError);
  }
  // Paths are refused before a loader is called.
  EXPECT_EQ(levelLoads_, 0);
}

TEST_F(ResourcesTest, LinksPointingOutOfTheRootAreRefused) {
  write(base_ / "secret.txt", "secret");
  write(base_ / "outside/file.txt", "outside");
  write(base_ / "res2/file.txt", "sibling");  // shares the root's name as a prefix
  fs::create_symlink(base_ / "secret.txt", root_ / "leak.txt");
  // A relative link is resolved from the folder it lies in, so this one leads from res up to the
  // secret beside it.
  fs::create_symlink("../secret.txt", root_ / "relative_leak.txt");
  // Here the link is a folder in the middle of the path and the file at its end is an ordinary
  // one, so looking at the last part alone would not find it.
  fs::create_directory_symlink(base_ / "outside", root_ / "out");
  fs::create_directory_symlink(base_ / "res2", root_ / "sibling");
  Resources resources(root_);

  for (const char* path : {"leak", "relative_leak", "out/file", "sibling/file"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(resources.load<TextAsset>(path), ResourceError);
    EXPECT_THROW(resources.tryLoad<TextAsset>(path), ResourceError);
  }
}

TEST_F(ResourcesTest, LinksStayingInsideTheRootWork) {
  write(root_ / "real/file.txt", "real");
  // One link is relative and names a file, the next is absolute and names a folder. Both end
  // inside the root, so being a link is no reason to refuse.
  fs::create_symlink("real/file.txt", root_ / "alias.txt");
  fs::create_directory_symlink(root_ / "real", root_ / "linked");
  Resources resources(root_);

  ASSERT_NE(resources.tryLoad<TextAsset>("alias"), nullptr);
  EXPECT_EQ(resources.load<TextAsset>("alias")->text, "real");
  EXPECT_EQ(resources.load<TextAsset>("linked/file")->text, "real");
}

TEST_F(ResourcesTest, RootGivenAsALinkOrWithATrailingSlashWorks) {
  write(root_ / "Maps/one.txt", "map");
  fs::create_directory_symlink(root_, base_ / "link");
  fs::create_symlink("../secret.txt", root_ / "leak.txt");
  write(base_ / "secret.txt", "secret");

  // Joining an empty path adds a trailing slash. A file's resolved location has to be compared
  // with the root's resolved location: compared with the link's own name, every file under it
  // would seem to lie outside.
  for (const fs::path& root : {base_ / "link", base_ / "link" / "", root_ / ""}) {
    SCOPED_TRACE(root.string());
    Resources resources(root);
    ASSERT_NE(resources.tryLoad<TextAsset>("Maps/one"), nullptr);
    EXPECT_EQ(resources.load<TextAsset>("Maps/one")->text, "map");
    EXPECT_THROW(resources.load<TextAsset>("leak"), ResourceError);
  }
}

TEST_F(ResourcesTest, LoaderDataErrorPassesThroughAndNothingIsCached) {
  // The text is cut off after the colon, so the loader's parse fails after its counter has gone
  // up.
  write(root_ / "Levels/one.level", R"({"width": )");
  Resources resources(root_);
  addLevelLoader(resources);

  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      resources.load<Level>("Levels/one");
      FAIL() << "expected a DataError";
    } catch (const DataError& e) {
      // ResourceError is a kind of DataError, so the handler above would catch both; the cast
      // makes sure that the parser's own error arrives unchanged.
      EXPECT_EQ(dynamic_cast<const ResourceError*>(&e), nullptr) << e.what();
      EXPECT_EQ(e.file(), "Levels/one");
    }
  }
  EXPECT_THROW(resources.tryLoad<Level>("Levels/one"), DataError);
  // Two loads and one tryLoad, each of which ran the loader again.
  EXPECT_EQ(levelLoads_, 3);  // each attempt read the file again

  write(root_ / "Levels/one.level", R"({"width": 12})");
  const auto level = resources.load<Level>("Levels/one");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->width, 12);
  EXPECT_EQ(resources.load<Level>("Levels/one"), level);
  // The fourth read is the one that succeeded; the load after it came from the cache.
  EXPECT_EQ(levelLoads_, 4);
}

TEST_F(ResourcesTest, CustomLoaderHasItsOwnExtensionsAndCache) {
  write(root_ / "Levels/one.level", R"({"width": 7, "title": "Titles/one"})");
  write(root_ / "Levels/one.txt", "notes on level one");
  write(root_ / "Titles/one.txt", "The Kitchen");
  Resources resources(root_);
  addLevelLoader(resources);

  const auto level = resources.load<Level>("Levels/one");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->width, 7);
  ASSERT_NE(level->title, nullptr);
  EXPECT_EQ(level->title->text, "The Kitchen");
  // The title went through the shared cache.
  EXPECT_EQ(resources.load<TextAsset>("Titles/one"), level->title);
  // The cache returns the same level, so the count below stays at one.
  EXPECT_EQ(resources.load<Level>("Levels/one"), level);
  EXPECT_EQ(levelLoads_, 1);

  // The same path as another kind is a different resource.
  EXPECT_EQ(resources.load<TextAsset>("Levels/one")->text, "notes on level one");
  // Titles/one exists only as .txt, which the Level loader does not look for, so for that type it
  // is absent.
  EXPECT_EQ(resources.tryLoad<Level>("Titles/one"), nullptr);
}

TEST_F(ResourcesTest, ResourceIncludingItselfIsRefused) {
  write(root_ / "loop.level", R"({"width": 1})");
  Resources resources(root_);
  int loads = 0;
  // Asks for the very path that is being loaded, which without a check would recurse until the
  // stack ran out.
  resources.addLoader<Level>({".level"}, [&loads](const ResourceFile& f) {
    ++loads;
    return f.resources.load<Level>(f.path);
  });

  EXPECT_THROW(resources.load<Level>("loop"), ResourceError);
  // The inner request is refused before the loader is entered a second time, so each outer load
  // adds just one.
  EXPECT_EQ(loads, 1);
  // The failed load left nothing behind: a second try fails the same way instead of hitting a stale entry.
  EXPECT_THROW(resources.load<Level>("loop"), ResourceError);
  EXPECT_EQ(loads, 2);
}

}  // namespace
}  // namespace engine
