// Event points that no drop can reach, or that an earlier point hides, in the catalogue and in the authored
// scenes alike.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/validate.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The validate_ok fixture, whose one scene is also an authored scene, with one file edited.
class EditedFixture {
 public:
  // The directory is named by process id alone, so two fixtures alive at once in one process would
  // overwrite each other. The test's loop ends each one before it makes the next.
  EditedFixture(const std::string& file, const std::function<void(json&)>& edit)
      : root_(fs::temp_directory_path() / ("mishap-points-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left, since the copy would fail on
    // files that already exist.
    fs::remove_all(root_);
    fs::copy(fs::path(MISHAP_FIXTURES) / "validate_ok", root_, fs::copy_options::recursive);
    json doc = json::parse(std::ifstream(root_ / file));
    edit(doc);
    // The temporary stream is closed at the end of this statement, so the whole document is on
    // disk before validate reads it.
    std::ofstream(root_ / file) << doc.dump(1);
  }
  ~EditedFixture() {
    // The overload with an error code reports failure without throwing, as an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

// Returns a reference into the document, so a push_back on it changes what is written to the file.
json& cataloguePoints(json& doc) {
  return doc["sceneData"][0]["eventPoints"];
}
// The authored scene keeps its points as child objects, with the radius and events in a point's
// first component, yet validate reports them under the catalogue's path, as the expected texts
// show.
json& authoredPoints(json& doc) {
  return doc["objects"][0]["children"][3]["children"];
}

TEST(ValidatePoints, RefusesPointsNoDropReachesAndWarnsOfPointsAnEarlierOneHides) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(json&)> edit;
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
  };
  // The ending shared by the expected warnings; each case puts the path of its own hidden point
  // before it.
  const std::string hidden =
      "never fires: the point's area lies wholly inside that of eventPoints[0], which fires first for a Sun "
      "with None";
  const std::vector<Case> cases = {
      {"a decoy far outside the view",
       "game_level_data.json",
       [](json& d) {
         json decoy = cataloguePoints(d)[0];
         // Still finite as a float, whose largest value is about 3.4e38, so it is the distance
         // that gets refused.
         decoy["pos"]["x"] = 3e38;
         decoy["tiggerEvents"][0]["isDeath"] = false;
         cataloguePoints(d).push_back(decoy);
       },
       {"game_level_data: sceneData[0].eventPoints[1].pos: (3e+38, -2) with a raidusX of 1.5 lies outside "
        "the "
        "play scene's view: no drop can reach it"},
       {}},
      {"a second point on the spot of the first, and a smaller one inside it",
       "game_level_data.json",
       [](json& d) {
         // A copy, not a reference, since push_back may move the array's elements. Each push_back
         // copies it again, so one object can be changed and added three times, as points 1, 2 and
         // 3.
         json same = cataloguePoints(d)[0];
         cataloguePoints(d).push_back(same);
         same["raidusX"] = 0.5;
         same["pos"]["x"] = 1.9;  // 0.9 off the first's centre: 0.9 + 0.5 is within its 1.5
         cataloguePoints(d).push_back(same);
         // The first centre is at x = 1, so this is 1.1 off, and 1.1 + 0.5 = 1.6 passes the radius
         // of 1.5. Point 3 is therefore missing from the expected warnings.
         same["pos"]["x"] = 2.1;  // reaches out of it: fires where the first does not reach
         cataloguePoints(d).push_back(same);
       },
       {},
       {"game_level_data: sceneData[0].eventPoints[1].tiggerEvents[0]: " + hidden,
        "game_level_data: sceneData[0].eventPoints[2].tiggerEvents[0]: " + hidden}},
      {"a negative radius in an authored scene",
       "AuthoredScenes/Scene1.json",
       [](json& d) { authoredPoints(d)[0]["components"][0]["raidusX"] = -1; },
       {"AuthoredScenes/Scene1.json: with scene 1 saved, game_level_data: sceneData[0].answer: a drop of "
        "controlItems[0] on eventPoints[0] sets off nothing: no event point in reach (its raidusX is -1) "
        "holds "
        "an event for a Sun with None",
        "AuthoredScenes/Scene1.json: with scene 1 saved, game_level_data: "
        "sceneData[0].eventPoints[0].raidusX "
        "is -1, but a radius is a finite number of 0 or more"},
       {}},
      {"two points on one spot in an authored scene",
       "AuthoredScenes/Scene1.json",
       [](json& d) {
         json second = authoredPoints(d)[0];
         second["name"] = "Point1";
         second["components"][0]["tiggerEvents"][0]["isDeath"] = false;
         authoredPoints(d).push_back(second);
       },
       {},
       {"AuthoredScenes/Scene1.json: with scene 1 saved, game_level_data: sceneData[0].eventPoints[1]."
        "tiggerEvents[0]: " +
        hidden}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EditedFixture fixture(c.file, c.edit);
    std::vector<std::string> warnings;
    // Compares the whole list, order included, so a case with no expected problems also shows that
    // a hidden point only warns.
    EXPECT_EQ(app::validateResources(fixture.root(), &warnings), c.problems);
    // Keeps only the warnings about hidden points, so others that the fixture may give do not
    // affect the comparison.
    std::erase_if(warnings, [](const std::string& w) { return w.find("never fires") == std::string::npos; });
    EXPECT_EQ(warnings, c.warnings);
  }
}

}  // namespace
