#include "app/demo.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/headless_run.h"

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

namespace {

namespace fs = std::filesystem;

// The scene-building fixture's levels in the results fixture's play scene, which has the result panel and
// the coin flight: level 1 is won by dropping rain on event point 0; the answers of levels 2 (a choice
// without a control item) and 3 name events that do not win, unless `winnable` makes them.
class DemoResources {
 public:
  explicit DemoResources(bool winnable) {
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("mishap-demo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    const fs::path fixtures = MISHAP_FIXTURES;
    fs::copy(fixtures / "scene_build", root_, fs::copy_options::recursive);
    for (const char* folder : {"Scenes", "Templates", "Controllers"})
      fs::copy(fixtures / "results" / folder, root_ / folder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!winnable) return;
    nlohmann::json levels = nlohmann::json::parse(std::ifstream(root_ / "game_level_data.json"));
    levels["sceneData"][1]["answer"]["eventIndex"] = 1;  // rain: the winning event
    levels["sceneData"][2]["eventPoints"][0]["tiggerEvents"][0]["isDeath"] = true;
    std::ofstream(root_ / "game_level_data.json") << levels.dump(2);
  }
  ~DemoResources() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

struct Demo {
  int code = 0;
  std::vector<std::string> lines;  // of the output
  std::string trace;
};

Demo demo(const DemoResources& resources, const std::function<void(app::HeadlessOptions&)>& more = {}) {
  app::HeadlessOptions o;
  o.resources = resources.root();
  o.scene = "PlayScene";
  o.demo = true;
  o.seed = 3;
  o.logToStderr = false;
  o.trace = resources.root() + "/trace.jsonl";
  if (more) more(o);
  std::ostringstream out, err;
  Demo d;
  d.code = app::runHeadless(o, out, err);
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);)
    d.lines.push_back(line);
  std::ifstream t(*o.trace);
  d.trace.assign(std::istreambuf_iterator<char>(t), std::istreambuf_iterator<char>());
  return d;
}

TEST(Demo, WinsEveryLevelWhoseAnswerWinsAndExitsZero) {
  const DemoResources resources(true);
  const Demo d = demo(resources);
  EXPECT_EQ(d.code, 0);
  EXPECT_THAT(d.lines, ElementsAre(MatchesRegex("level 1: won, reward [0-9]+"),
                                   MatchesRegex("level 2: won, reward [0-9]+"),
                                   MatchesRegex("level 3: won, reward [0-9]+")));
  // The player's way: the weather by its button, the cloud by the pointer, the next level by its control.
  EXPECT_THAT(d.trace, ::testing::HasSubstr(
                           R"("kind":"drop","attribute":"Rain","event":0,"point":0,"resolved":true)"));
  EXPECT_THAT(d.trace,
              ::testing::HasSubstr(R"("kind":"event_fired","attribute":"Rain","by":"choice","event":1)"));
  EXPECT_THAT(d.trace, ::testing::HasSubstr(R"("kind":"result_shown","level":3,)"));
  EXPECT_THAT(d.trace, ::testing::HasSubstr(R"("kind":"sdk_event","event":"level_started","level":3)"));
}

// Many levels in a row (a soak): round the catalogue, the level number going on as the player's does.
TEST(Demo, PlaysAsManyLevelsAsAskedRoundTheCatalogue) {
  const DemoResources resources(true);
  const Demo d = demo(resources, [](app::HeadlessOptions& o) { o.demoLevels = 7; });
  EXPECT_EQ(d.code, 0);
  ASSERT_EQ(d.lines.size(), 7u);
  EXPECT_THAT(d.lines.back(), MatchesRegex("level 7: won, reward [0-9]+"));
  EXPECT_THAT(d.trace, ::testing::HasSubstr(R"("kind":"result_shown","level":7,)"));
}

// Started again, the demo goes on at the level the store holds (the last level's reward was not taken, so
// it is played again), as a kill soak needs.
TEST(Demo, GoesOnFromTheStoredLevelAndMoney) {
  const DemoResources resources(true);
  const std::string data = resources.root() + "/data";
  const auto inData = [&](int levels, bool goOn) {
    return [=](app::HeadlessOptions& o) {
      o.dataDir = data;
      o.demoLevels = levels;
      o.demoContinue = goOn;
    };
  };
  ASSERT_EQ(demo(resources, inData(2, false)).code, 0);
  const Demo d = demo(resources, inData(2, true));
  EXPECT_EQ(d.code, 0);
  EXPECT_THAT(d.lines, ElementsAre(MatchesRegex("level 2: won, reward [0-9]+"),
                                   MatchesRegex("level 3: won, reward [0-9]+")));
  EXPECT_THAT(demo(resources, inData(1, false)).lines, ElementsAre(MatchesRegex("level 1: won.*")))
      << "without it, from level 1";
}

TEST(Demo, ReportsALevelItCannotWinAndGoesOn) {
  const DemoResources resources(false);
  const Demo d = demo(resources);
  EXPECT_EQ(d.code, 1);
  EXPECT_THAT(d.lines, ElementsAre(MatchesRegex("level 1: won, reward [0-9]+"),
                                   "level 2: lost (no result within 6.5 s)",
                                   "level 3: lost (no result within 6.5 s)"));
}

TEST(Demo, SaysSoWhenThePlaySceneDoesNotComeUp) {
  const DemoResources resources(true);
  std::ofstream(resources.root() + "/Scenes/Blank.json") << R"({"objects": []})";
  struct Case {
    std::string scene;
    int code;
    std::string out;
  };
  for (const Case& c :
       {Case{"Blank", 1, "level 1: lost (the play scene did not come up)\n"}, Case{"Nowhere", 2, ""}}) {
    app::HeadlessOptions o;
    o.resources = resources.root();
    o.scene = c.scene;
    o.demo = true;
    o.logToStderr = false;
    std::ostringstream out, err;
    EXPECT_EQ(app::runHeadless(o, out, err), c.code) << c.scene;
    EXPECT_EQ(out.str(), c.out) << c.scene;
  }
}

TEST(Demo, ALevelThatDoesNotStartIsToldByTheFirstErrorOfItsStart) {
  const DemoResources resources(true);
  const fs::path catalogue = fs::path(resources.root()) / "game_data.json";
  nlohmann::json levels = nlohmann::json::parse(std::ifstream(catalogue));
  levels["dataConfigs"][1]["sceneId"] = 99;
  std::ofstream(catalogue) << levels.dump(2);
  const Demo d = demo(resources);
  EXPECT_EQ(d.code, 1);
  EXPECT_THAT(
      d.lines,
      ElementsAre(MatchesRegex("level 1: won, reward [0-9]+"),
                  "level 2: lost (Managers (GameManager) failed in onStart: game_level_data: no scene "
                  "with the id 99)",
                  MatchesRegex("level 3: won, reward [0-9]+")));
}

TEST(Demo, ALevelWhoseActionNamesNoParameterOfItsAnimatorIsLost) {
  // Level 1's event has the car play "Die"; its animator's controller knows only "Crash", so the drop wins
  // but the car never moves.
  const DemoResources resources(true);
  const fs::path root = resources.root();
  std::ofstream(root / "Controllers" / "Car.json")
      << R"({"parameters": [{"name": "Crash", "type": "trigger"}], "states": [{"name": "Parked"}]})";
  nlohmann::json car = nlohmann::json::parse(std::ifstream(root / "ItemPrefabs" / "Car.json"));
  car["components"].push_back({{"component", "Animator"}, {"controller", "Controllers/Car"}});
  std::ofstream(root / "ItemPrefabs" / "Car.json") << car.dump(2);
  const Demo d = demo(resources);
  EXPECT_EQ(d.code, 1);
  EXPECT_THAT(d.lines,
              ElementsAre(MatchesRegex("level 1: lost \\(.*Car \\(Animator\\): parameter \"Die\" does "
                                       "not exist in Controllers/Car\\)"),
                          MatchesRegex("level 2: won.*"), MatchesRegex("level 3: won.*")));
}

TEST(Demo, LevelLinesReadAsTheyShould) {
  EXPECT_EQ((app::LevelOutcome{1, true, 57, ""}.text()), "level 1: won, reward 57");
  EXPECT_EQ((app::LevelOutcome{4, false, 0, "the fail panel"}.text()), "level 4: lost (the fail panel)");
}

}  // namespace
