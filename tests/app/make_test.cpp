/*
 * Runs app::runMake in this process and judges it by its exit code, the text it prints and what it
 * leaves in the catalogue on disk. Each test gets a fresh fixture, which copies the shipped
 * resources into a scratch folder and trims the catalogues there, so a save never touches the
 * shipped files. Authored scenes are read from the shipped folder, edited as JSON where a test
 * needs a faulty one, and handed over as paths. The tests cover a full rebuild, a table of saves
 * and refusals, printing without saving, and the clearing of leftover temporary files.
 */
#include "app/make.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/headless_run.h"
#include "game/data/catalogue_json.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes as they are on disk, which the unchanged-catalogue checks rely on. A
// file that cannot be opened gives an empty string, not an error.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

game::GameLevelData readCatalogue(const fs::path& file) {
  game::GameLevelData gld;
  game::readRecord(readText(file), file.string(), gld);
  return gld;
}

// A folder of its own for one test.
class MakeScratch {
 public:
  // Process id, test name and counter together keep apart parallel runs, different tests and
  // several scratch folders in one test. It has to be built while a test is running, because
  // current_test_info() is null otherwise.
  MakeScratch() {
    static int counter = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("mishap-make-" + std::to_string(::getpid()) + "-" + test->name() +
                                         "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~MakeScratch() {
    // The overload taking an error code is used because an exception leaving a destructor would
    // end the whole test program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller gets its path.
    std::ofstream(root_ / name) << text;
    return (root_ / name).string();
  }
  fs::path path(const std::string& name) const { return root_ / name; }

 private:
  fs::path root_;
};

struct MadeFiles {
  int code = 0;
  std::string out, err;
};

// A copy of the shipped resources to make scenes into, its catalogues cut back to the four starter levels on
// scenes 1 to 4 (whatever else the game ships), so that 5 stays the next free scene id.
class Make : public ::testing::Test {
 protected:
  Make() {
    fs::copy(MISHAP_RESOURCES, resources(), fs::copy_options::recursive);
    const auto cut = [&](const char* file, std::initializer_list<const char*> lists) {
      json catalogue = json::parse(readText(resources() / file));
      for (const char* list : lists) {
        json& entries = catalogue.at(list);
        // This cuts by position, not by id: the first four entries stay, and a list of four or
        // fewer is left alone.
        if (entries.size() > 4) entries.erase(entries.begin() + 4, entries.end());
      }
      std::ofstream(resources() / file, std::ios::binary) << catalogue.dump(2);
    };
    cut("game_level_data.json", {"sceneData"});
    cut("game_data.json", {"levels", "dataConfigs"});
  }
  fs::path resources() const { return scratch_.path("res"); }
  fs::path catalogue() const { return resources() / "game_level_data.json"; }
  // Points into the shipped folder, not the scratch copy, so what a test does to its copy cannot
  // alter the input scenes.
  static fs::path authored(int id) {
    return fs::path(MISHAP_RESOURCES) / "AuthoredScenes" / ("Scene" + std::to_string(id) + ".json");
  }
  // An authored scene file made from a shipped one.
  std::string variant(const std::string& name, int from,
                      const std::function<void(json& root)>& change) const {
    json layout = json::parse(readText(authored(from)));
    // The callback gets a reference into the layout, so its edits are in the text dumped on the
    // next line.
    change(layout["objects"][0]);
    return scratch_.write(name, layout.dump(2));
  }

  // Both streams are captured whatever the exit code, so a refusal can be checked by its wording
  // too.
  MadeFiles make(std::vector<std::string> files, bool cover = false) const {
    app::MakeOptions o;
    o.resources = resources();
    o.cover = cover;
    for (auto& f : files)
      o.files.emplace_back(f);
    std::ostringstream out, err;
    MadeFiles result;
    result.code = app::runMake(o, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  MakeScratch scratch_;
};

// Every shipped scene has its authored file, and making them all into an empty catalogue gives the shipped
// catalogue back; the files are given last first, and the catalogue's "$schema" stays.
TEST_F(Make, TheAuthoredScenesRemakeTheShippedCatalogue) {
  const fs::path shipped = fs::path(MISHAP_RESOURCES) / "game_level_data.json";
  const game::GameLevelData expected = readCatalogue(shipped);
  // Only the copy is emptied. With the starter scenes still in it, their ids would be taken and
  // those files refused.
  std::ofstream(catalogue()) << R"({"$schema": "schemas/game_level_data.schema.json", "sceneData": []})";

  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(MISHAP_RESOURCES) / "AuthoredScenes"))
    files.push_back(entry.path().string());
  // Directory order is unspecified, so the paths are sorted, and reverse iterators make the order
  // descending. Scene 4 therefore comes before scene 1, and the ids form a gapless run only once
  // the files are taken together.
  std::sort(files.rbegin(), files.rend());
  ASSERT_EQ(files.size(), expected.sceneData.size()) << "one authored file per shipped scene";

  const MadeFiles made = make(files);
  EXPECT_EQ(made.code, app::kExitOk) << made.out << made.err;
  EXPECT_EQ(std::count(made.out.begin(), made.out.end(), '\n'), static_cast<long>(files.size())) << made.out;

  EXPECT_EQ(readCatalogue(catalogue()), expected) << made.out;
  json written = json::parse(readText(catalogue()));
  json wanted = json::parse(readText(shipped));
  EXPECT_EQ(written.value("$schema", ""), "schemas/game_level_data.schema.json");
  // The schema path has just been checked by itself. It is dropped from both sides so that the raw
  // JSON comparison covers everything else, including anything the typed records do not carry.
  written.erase("$schema");
  wanted.erase("$schema");
  EXPECT_EQ(written, wanted);
}

TEST_F(Make, SavesRefusesOrCannotReadAndKeepsTheCatalogueOnARefusal) {
  // The files come from a function, so a variant is written only when its case runs. The expected
  // text is matched as a part of the output, while the last flag is about the exact bytes of the
  // catalogue.
  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> files;
    bool cover;
    int code;
    const char* said;
    bool unchanged;
  };
  const auto makeId = [](int id) { return [id](json& root) { root["components"][0]["id"] = id; }; };
  // The explicit json& return type matters: without it the lambda would return a copy and the
  // edits made through it would be lost. Child 3 of the root is "EventPoints", as the missing-part
  // case shows by erasing it.
  const auto firstEvent = [](json& root) -> json& {
    return root["children"][3]["children"][0]["components"][0]["tiggerEvents"][0];
  };
  const Case cases[] = {
      {"a new id", [&] { return std::vector{variant("new.json", 1, makeId(5))}; }, false, app::kExitOk,
       "new.json: scene 5 added to", false},
      {"an id that is taken", [&] { return std::vector{authored(1).string()}; }, false, app::kExitFailure,
       "Scene1.json: not saved: scene 1 is already in", true},
      {"an id that is taken, overwritten", [&] { return std::vector{authored(1).string()}; }, true,
       app::kExitOk, "Scene1.json: scene 1 overwritten in", false},
      {"no death",
       [&] {
         // Taking the free id 5 first makes sure the refusal comes from the edit and not from a
         // taken id. The later variants do the same.
         return std::vector{variant("alive.json", 1, [&](json& root) {
           makeId(5)(root);
           firstEvent(root)["isDeath"] = false;
         })};
       },
       false, app::kExitFailure, "alive.json: not saved: answer is null", true},
      {"a gap in the ids", [&] { return std::vector{variant("gap.json", 1, makeId(9))}; }, false,
       app::kExitFailure, "gap.json: scene 9 not saved: the scene ids would not run from 1 to 5", true},
      {"a record that would fail validate",
       [&] {
         // Indexes in the messages count from 0, so the new scene 5 is sceneData[4].
         return std::vector{variant("broken.json", 1, [&](json& root) {
           makeId(5)(root);
           firstEvent(root)["eventBgIndex"] = 7;
         })};
       },
       false, app::kExitFailure,
       "broken.json: not saved: with scene 5 the catalogue would fail validate:\n  game_level_data: "
       "sceneData[4].eventPoints[0].tiggerEvents[0].eventBgIndex is 7, but the scene has 1 bgNames",
       true},
      {"a negative radius on a decoy",
       [&] {
         return std::vector{variant("decoy.json", 1, [&](json& root) {
           makeId(5)(root);
           root["children"][3]["children"][1]["components"][0]["raidusX"] = -1;
         })};
       },
       false, app::kExitFailure,
       "decoy.json: not saved: with scene 5 the catalogue would fail validate:\n  game_level_data: "
       "sceneData[4].eventPoints[1].raidusX is -1, but a radius is a finite number of 0 or more",
       true},
      {"a second point on the spot of the first, saved with a warning",
       [&] {
         // The point is copied before the insert, since inserting may move the array's elements.
         // The copy keeps the position and radii of the first and lands at index 1, which is the
         // index the warning must name.
         return std::vector{variant("twice.json", 1, [&](json& root) {
           makeId(5)(root);
           json& points = root["children"][3]["children"];
           json second = points[0];
           second["name"] = "Point0Again";
           second["components"][0]["tiggerEvents"][0]["isDeath"] = false;
           points.insert(points.begin() + 1, second);
         })};
       },
       false, app::kExitOk, "twice.json: scene 5 added to", false},
      {"a member of the wrong kind",
       [&] {
         return std::vector{
             variant("wrong.json", 1, [](json& root) { root["components"][0]["id"] = "five"; })};
       },
       false, app::kExitBadInput,
       "wrong.json: cannot be read: objects[0].components[0].id: expected a whole number", true},
      {"a misspelt member of an event",
       [&] {
         // The correct "isDeath" stays beside the misspelt key, so it is the extra member alone
         // that gets the file refused.
         return std::vector{variant("typo.json", 1, [&](json& root) {
           makeId(5)(root);
           firstEvent(root)["isdeath"] = true;
         })};
       },
       false, app::kExitBadInput,
       "typo.json: cannot be read: objects[0].children[3].children[0].components[0].tiggerEvents[0].isdeath: "
       "no "
       "such member",
       true},
      {"a missing part",
       [&] {
         return std::vector{variant("partless.json", 1, [&](json& root) {
           makeId(5)(root);
           root["children"].erase(3);
         })};
       },
       false, app::kExitBadInput,
       "partless.json: cannot be read: Scene1: the authored root has no child \"EventPoints\"", true},
      {"a file that cannot be read beside one that is saved",
       [&] {
         // One unreadable file does not stop the other from being saved, yet the exit code still
         // reports the bad input.
         return std::vector{scratch_.write("garbage.json", "{"), variant("new.json", 1, makeId(5))};
       },
       false, app::kExitBadInput, "new.json: scene 5 added to", false},
  };
  // The cases count from the four starter scenes: the copy's catalogue is cut back to them.
  json starter = json::parse(readText(catalogue()));
  auto& scenes = starter["sceneData"];
  scenes.erase(
      std::remove_if(scenes.begin(), scenes.end(), [](const json& s) { return s["id"].get<int>() > 4; }),
      scenes.end());
  std::ofstream(catalogue(), std::ios::binary) << starter.dump(2);
  // The baseline is the trimmed copy, read back from disk, and not the shipped catalogue.
  const std::string shipped = readText(catalogue());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some cases save, so each one starts from the baseline again; otherwise id 5 would be taken
    // after the first.
    std::ofstream(catalogue(), std::ios::binary) << shipped;
    const MadeFiles made = make(c.files(), c.cover);
    EXPECT_EQ(made.code, c.code) << made.out << made.err;
    EXPECT_THAT(made.out, ::testing::HasSubstr(c.said));
    // The extra check hangs on the wording of the case: a name that no longer ends in "warning"
    // skips it silently.
    if (std::string_view(c.what).ends_with("warning")) {
      EXPECT_THAT(made.out,
                  ::testing::HasSubstr("twice.json: warning: game_level_data: sceneData[4].eventPoints[1]."
                                       "tiggerEvents[0]: never fires: the point's area lies wholly "
                                       "inside that of eventPoints[0]"));
    }
    // This works in both directions: a case that saves must change the bytes, even when scene 1 is
    // overwritten from its own authored file.
    EXPECT_EQ(readText(catalogue()) == shipped, c.unchanged) << made.out;
  }
}

TEST_F(Make, PrintWritesTheRecordAndSavesNothing) {
  const std::string before = readText(catalogue());
  const MadeFiles made = [&] {
    app::MakeOptions o;
    o.resources = resources();
    o.print = true;
    o.files = {authored(3)};
    std::ostringstream out, err;
    MadeFiles r;
    r.code = app::runMake(o, out, err);
    r.out = out.str();
    return r;
  }();
  EXPECT_EQ(made.code, app::kExitOk);
  // Parsing fails on trailing text, so the output has to be the record and nothing more. Scene 3
  // sits at index 2.
  EXPECT_EQ(json::parse(made.out), json::parse(readText(catalogue()))["sceneData"][2]);
  EXPECT_EQ(readText(catalogue()), before);
}

// A make killed while it wrote the catalogue (or a maker while it wrote a scene) leaves its temporary file;
// the next make removes those of processes that ended, and only those.
TEST_F(Make, AStartRemovesTheFilesOfSavesThatWereCutShort) {
  // The child ends at once and is reaped by waitpid, which leaves an id that belongs to no
  // process; unreaped, it would still exist as a zombie. _exit keeps the child from flushing
  // buffers or running exit handlers inherited from the test.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = ".tmp-" + std::to_string(child);
  // The parent process is alive and is not this one, so its file stands for a save still under way
  // elsewhere.
  const std::string living = ".tmp-" + std::to_string(::getppid());
  fs::create_directories(resources() / "AuthoredScenes");
  const std::vector<fs::path> removed = {resources() / ("game_level_data.json" + dead),
                                         resources() / "AuthoredScenes" / ("Scene1.json" + dead)};
  // Each of these breaks one condition for removal: the first has a living owner, the others have
  // a dead owner but a name or folder that make does not save to.
  const std::vector<fs::path> kept = {resources() / ("game_level_data.json" + living),
                                      resources() / ("game_data.json" + dead),  // no save writes it
                                      resources() / "Sprite" / ("sun.svg" + dead)};
  for (const auto& file : removed)
    std::ofstream(file) << "{\"sceneData\": [";
  for (const auto& file : kept)
    std::ofstream(file) << "";

  // Scene 1 is taken, so nothing is saved, which shows that the clearing does not depend on a
  // successful save.
  const MadeFiles made = make({authored(1).string()});
  EXPECT_EQ(made.code, app::kExitFailure) << "scene 1 is taken: " << made.out;
  for (const auto& file : removed) {
    EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_THAT(made.err,
                ::testing::HasSubstr("removed " + file.string() + ", left by a save that was cut short"));
  }
  for (const auto& file : kept)
    EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
