/*
 * Checks that CheckCatalogues() turns broken game data into exact, readable lines. One form takes
 * records already in memory, and most cases damage a copy of the fixture records and compare the
 * whole list of lines. The other form takes a resource folder and also reports what is visible
 * only in the files, such as unknown members, nulls and text that cannot be read. Those tests
 * write altered files into temporary folders.
 */
#include "game/data/catalogue_check.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/resources.h"
#include "game/data/data_manager.h"
#include "temp_resources.h"

namespace game {
namespace {

// The two catalogues travel together because many checks cross from one to the other, as when a
// data config names a scene.
struct Catalogues {
  GameData gd;
  GameLevelData gld;
};

// The fixture catalogues, which break none of the game's expectations.
Catalogues fixtures() {
  // The records are copied out of what ReadObject() returns, so a case can damage its pair without
  // touching the next one's.
  engine::Resources resources(std::filesystem::path(MISHAP_FIXTURES) / "game");
  return {*DataManager::GetInstance().ReadObject<GameData>(resources, "game_data"),
          *DataManager::GetInstance().ReadObject<GameLevelData>(resources, "game_level_data")};
}

// Both forms are tried on the same data, so the damaged cases below start from a base that yields
// no lines of its own.
TEST(CheckCatalogues, TheFixturesAreClean) {
  const Catalogues c = fixtures();
  EXPECT_EQ(CheckCatalogues(c.gd, c.gld), std::vector<std::string>{});
  engine::Resources resources(std::filesystem::path(MISHAP_FIXTURES) / "game");
  EXPECT_EQ(CheckCatalogues(resources), std::vector<std::string>{});
}

TEST(CheckCatalogues, EachBrokenExpectationIsOneLineWithFileAndMember) {
  // A case changes the fixtures through breakIt and lists the complete outcome. The lambdas
  // capture nothing, which is what lets them convert to a plain function pointer.
  struct Case {
    const char* what;
    void (*breakIt)(Catalogues&);
    // Compared as a whole, so an extra line, a missing line or another order fails the case.
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"item index",
       [](Catalogues& c) {
         // The fixtures hold two scenes, so this copy lands at position 2 and the damaged one at
         // position 3. That shows the reported index is the position in the list and not the
         // scene's id, which is 4.
         c.gld.sceneData.push_back(c.gld.sceneData[0]);
         // A new id keeps the check for repeated ids quiet.
         c.gld.sceneData.back().id = 3;
         SceneData scene = c.gld.sceneData[0];
         scene.id = 4;
         // With five items the valid indexes are 0 to 4, so the 7 set below is out of range.
         scene.sceneItems.resize(5);
         TiggerEvent event = scene.eventPoints[0].tiggerEvents[0];
         event.animaList.resize(3);
         event.animaList[2].itemIndex = 7;
         scene.eventPoints.push_back(EventPoint{});
         scene.eventPoints[1].tiggerEvents = {event};
         c.gld.sceneData.push_back(scene);
       },
       {"game_level_data: sceneData[3].eventPoints[1].tiggerEvents[0].animaList[2].itemIndex is 7, but the "
        "scene has "
        "5 sceneItems"}},
      {"an answer that does not win",
       [](Catalogues& c) {
         // The indexes of the answer stay valid here; just the outcome of its event changes. The
         // line can therefore come only from playing the answer through, not from a range check.
         const Answer& a = c.gld.sceneData[0].answer;
         c.gld.sceneData[0]
             .eventPoints[static_cast<std::size_t>(a.eventPointIndex)]
             .tiggerEvents[static_cast<std::size_t>(a.eventIndex)]
             .isDeath = false;
       },
       {"game_level_data: sceneData[0].answer: played as the hint shows it, it sets off an event whose "
        "isDeath "
        "is false; the level cannot be won by its answer"}},
      {"an answer out of reach",
       [](Catalogues& c) {
         // The event still exists and still wins, but a radius of 0 puts the point out of reach of
         // the drop that the answer describes.
         c.gld.sceneData[0]
             .eventPoints[static_cast<std::size_t>(c.gld.sceneData[0].answer.eventPointIndex)]
             .raidusX = 0;
       },
       {"game_level_data: sceneData[0].answer: a drop of controlItems[0] on eventPoints[0] sets off nothing: "
        "no "
        "event point in reach (its raidusX is 0) holds an event for a Cloud with Rain"}},
      {"no control item on a sun scene",
       [](Catalogues& c) {
         c.gld.sceneData[0].controlItems.clear();
         // The type is changed along with the list because the expected line is tied to both: no
         // control items, and a scene whose type is not Cloud.
         c.gld.sceneData[0].type = ItemType::Sun;
       },
       {"game_level_data: sceneData[0].controlItems is empty and the scene's type is not Cloud: no choice "
        "and "
        "no drop can set off its answer"}},
      {"data id",
       [](Catalogues& c) {
         // Growing the list to six sets the upper bound for dataId. Giving every config scene 1
         // keeps the added ones from being reported for naming no scene.
         c.gd.dataConfigs.resize(6);
         for (auto& config : c.gd.dataConfigs)
           config.sceneId = 1;
         // The fixtures have three levels, so this appends two with the same id; the next two
         // lines give them the ids 8 and 7 so that no repeat is reported.
         c.gd.levels.resize(5, LevelData{9, 0, 1});
         c.gd.levels[3].id = 8;
         // Positions run from 1 to 6, so this 9 breaks the upper end and the 0 below breaks the
         // lower one.
         c.gd.levels[4] = LevelData{7, 0, 9};
         c.gd.levels[0].dataId = 0;
       },
       {"game_data: levels[0].dataId is 0, but positions in dataConfigs count from 1",
        "game_data: levels[4].dataId is 9, but there are 6 dataConfigs"}},
      {"scene id",
       [](Catalogues& c) { c.gd.dataConfigs[2].sceneId = 14; },
       {"game_data: dataConfigs[2].sceneId 14 names no scene"}},
      {"no levels",
       [](Catalogues& c) { c.gd.levels.clear(); },
       {"game_data: levels is empty; the game needs at least one level"}},
      {"repeated level ids",
       [](Catalogues& c) {
         // The ids become the three of the fixtures plus 2 and 4: five levels, four distinct ids.
         // As the game wraps after four levels, the one left out is the last in the list, with the
         // unique id 4, and not the one that repeats.
         c.gd.levels.push_back(LevelData{2, 0, 1});
         c.gd.levels.push_back(LevelData{4, 0, 1});
       },
       {"game_data: levels[3].id 2 repeats levels[1].id",
        "game_data: levels holds 5 levels but only 4 distinct ids; the game wraps around after 4 levels, so "
        "levels[4] is never played"}},
      {"several unreachable levels",
       [](Catalogues& c) {
         // The two added levels both repeat levels[2], leaving three distinct ids, so the last
         // line names a range instead of a single level.
         c.gd.levels.resize(5, LevelData{3, 0, 1});
       },
       {"game_data: levels[3].id 3 repeats levels[2].id", "game_data: levels[4].id 3 repeats levels[2].id",
        "game_data: levels holds 5 levels but only 3 distinct ids; the game wraps around after 3 levels, so "
        "levels[3] to levels[4] are never played"}},
      {"repeated scene ids",
       [](Catalogues& c) { c.gld.sceneData[1].id = 1; },
       {"game_data: dataConfigs[1].sceneId 2 names no scene",
        "game_level_data: sceneData[1].id 1 repeats sceneData[0].id; levels play the later record"}},
      {"backgrounds",
       [](Catalogues& c) {
         // One change yields two lines: the scene lacks a background, and the event that used
         // background 0 now points at nothing.
         c.gld.sceneData[1].bgNames.clear();
         // The scene has two backgrounds, so 2 is the first index past the end.
         c.gld.sceneData[0].eventPoints[0].tiggerEvents[1].eventBgIndex = 2;
       },
       {"game_level_data: sceneData[0].eventPoints[0].tiggerEvents[1].eventBgIndex is 2, but the scene has 2 "
        "bgNames",
        "game_level_data: sceneData[1].bgNames is empty; a scene needs at least one background",
        "game_level_data: sceneData[1].eventPoints[0].tiggerEvents[0].eventBgIndex is 0, but the scene has 0 "
        "bgNames"}},
      {"audio",
       [](Catalogues& c) { c.gld.sceneData[0].eventPoints[0].tiggerEvents[1].audioList[0].audioIndex = -1; },
       {"game_level_data: sceneData[0].eventPoints[0].tiggerEvents[1].audioList[0].audioIndex is -1, but the "
        "scene "
        "has 1 audioNames"}},
      {"answer event point",
       [](Catalogues& c) { c.gld.sceneData[1].answer.eventPointIndex = 1; },
       {"game_level_data: sceneData[1].answer.eventPointIndex is 1, but the scene has 1 eventPoints"}},
      {"answer event",
       [](Catalogues& c) { c.gld.sceneData[0].answer.eventIndex = 2; },
       {"game_level_data: sceneData[0].answer.eventIndex is 2, but eventPoints[0] has 2 tiggerEvents"}},
      {"radii and positions no drop can reach",
       [](Catalogues& c) {
         // The damage goes into an added point instead of the first one, so the scene's answer
         // still plays and no line about it joins the list.
         EventPoint decoy = c.gld.sceneData[0].eventPoints[0];
         decoy.raidusX = -1;
         // A comparison with NaN is false, so a test for a value below 0 alone would let this
         // radius through.
         decoy.raidusZ = std::numeric_limits<float>::quiet_NaN();
         decoy.pos.y = std::numeric_limits<float>::infinity();
         c.gld.sceneData[0].eventPoints.push_back(decoy);
         // Scene items are held to the same rule as event points, here with the infinity of the
         // other sign.
         c.gld.sceneData[1].sceneItems.push_back({{0, -std::numeric_limits<float>::infinity(), 0}, "Car"});
       },
       {"game_level_data: sceneData[0].eventPoints[1].pos is (1, inf, 0), but a position is finite",
        "game_level_data: sceneData[0].eventPoints[1].raidusX is -1, but a radius is a finite number of 0 or "
        "more",
        "game_level_data: sceneData[0].eventPoints[1].raidusZ is nan, but a radius is a finite number of 0 "
        "or "
        "more",
        "game_level_data: sceneData[1].sceneItems[1].pos is (0, -inf, 0), but a position is finite"}},
      {"values outside their enums",
       [](Catalogues& c) {
         // The edits are made in another order than the lines are expected in: the report follows
         // the structure of the records, with the monitor of a point before its events.
         SceneData& s = c.gld.sceneData[0];
         s.eventPoints[0].tiggerEvents[1].audioList[0].play = static_cast<PlayAudio>(2);
         s.eventPoints[0].tiggerEvents[0].attribute = static_cast<AttributeType>(4);
         s.eventPoints[0].tiggerEvents[1].ctrlItemType = static_cast<ItemType>(-1);
         s.eventPoints[0].monitor = static_cast<MonitorType>(5);
         // ItemType has the values 0 and 1, so 2 is the first one outside; the -1 above tries the
         // other side.
         c.gld.sceneData[1].type = static_cast<ItemType>(2);
         c.gld.sceneData[1].controlItems[0].attribute = static_cast<AttributeType>(9);
       },
       {"game_level_data: sceneData[0].eventPoints[0].monitor is 5, which is no member of MonitorType (0 "
        "(Sphere), 1 (Cube)); the game does nothing for it",
        "game_level_data: sceneData[0].eventPoints[0].tiggerEvents[0].attribute is 4, which is no member of "
        "AttributeType (0 (None), 1 (Wind), 2 (Rain), 3 (Snow)); the game does nothing for it",
        "game_level_data: sceneData[0].eventPoints[0].tiggerEvents[1].ctrlItemType is -1, which is no member "
        "of ItemType (0 (Cloud), 1 (Sun)); the game does nothing for it",
        "game_level_data: sceneData[0].eventPoints[0].tiggerEvents[1].audioList[0].play is 2, which is no "
        "member of PlayAudio (0 (Cycle), 1 (OneShot)); the game does nothing for it",
        "game_level_data: sceneData[1].type is 2, which is no member of ItemType (0 (Cloud), 1 (Sun)); the "
        "game "
        "does nothing for it",
        "game_level_data: sceneData[1].controlItems[0].attribute is 9, which is no member of AttributeType "
        "(0 "
        "(None), 1 (Wind), 2 (Rain), 3 (Snow)); the game does nothing for it"}},
  };
  for (const Case& c : cases) {
    // Every case starts from fresh fixtures, so damage does not add up.
    Catalogues broken = fixtures();
    c.breakIt(broken);
    EXPECT_EQ(CheckCatalogues(broken.gd, broken.gld), c.expected) << c.what;
  }
}

// What the reader passes over as the schemas refuse it: a member no record has (a misspelt radius reads 0)
// and a null where only a hint may be null.
TEST(CheckCatalogues, MembersTheGameDoesNotReadAndNullsAreProblems) {
  TempResources res;
  res.copyFixtures();
  // Of the two nulls in the config, hint is allowed and adapter is not; showAdd is a member the
  // record does not have.
  res.write("game_data.json", R"({"$schema": "x", "levels": [{"id": 1, "dataId": 1, "showAdd": 1}],
    "dataConfigs": [{"id": 1, "sceneId": 1, "hint": null, "adapter": null}]})");
  nlohmann::json scenes = nlohmann::json::parse(res.read("game_level_data.json"));
  // The game's own spelling is raidusX, so radiusX counts as unknown although it looks right.
  scenes["sceneData"][0]["eventPoints"][0]["radiusX"] = 2;
  scenes["sceneData"][0]["bgNames"][0] = nullptr;
  res.write("game_level_data.json", scenes.dump());
  engine::Resources resources(res.root());
  // Needs the form that reads the files: once parsed into records, unknown members and nulls have
  // left no trace.
  const std::vector<std::string> problems = CheckCatalogues(resources);
  // Checked by containment, because the much reduced game data may bring further lines that are
  // not the matter here.
  for (const char* expected :
       {"game_data: levels[0].showAdd is no member the game reads; it is ignored (misspelt?)",
        "game_data: dataConfigs[0].adapter is null, which the game reads as nothing at all; give it a value "
        "or "
        "leave it out",
        "game_level_data: sceneData[0].bgNames[0] is null, which the game reads as nothing at all",
        "game_level_data: sceneData[0].eventPoints[0].radiusX is no member the game reads; it is ignored "
        "(misspelt?)"})
    EXPECT_THAT(problems, ::testing::Contains(std::string(expected)));
  // These two tell that an allowed null and the schema reference stay unreported.
  EXPECT_THAT(problems, ::testing::Not(::testing::Contains(::testing::HasSubstr("hint"))));
  EXPECT_THAT(problems, ::testing::Not(::testing::Contains(::testing::HasSubstr("$schema"))));
}

TEST(CheckCatalogues, CataloguesThatCannotBeReadAreReportedAndTheRestChecked) {
  TempResources res;
  res.copyFixtures();
  // A text where a number belongs makes this catalogue unreadable. The single expected line shows
  // that the scene catalogue adds nothing, and that its checks do not stumble over the lack of
  // levels.
  res.write("game_data.json", R"({"levels": [{"id": 1, "dataId": "one"}]})");
  engine::Resources resources(res.root());
  EXPECT_EQ(CheckCatalogues(resources),
            std::vector<std::string>{"game_data: levels[0].dataId: expected a whole number, found \"one\""});

  TempResources oddCue;
  oddCue.copyFixtures();
  std::string scenes = oddCue.read("game_level_data.json");
  // Edits the text instead of a record, so that the odd value passes through the reader. The
  // assertion below guards the replace() call, which would throw if the fixture no longer held
  // this text.
  const std::size_t cue = scenes.find("\"play\": 0");
  ASSERT_NE(cue, std::string::npos);
  scenes.replace(cue, std::string_view("\"play\": 0").size(), "\"play\": 2");
  oddCue.write("game_level_data.json", scenes);
  engine::Resources oddCueResources(oddCue.root());
  EXPECT_EQ(
      CheckCatalogues(oddCueResources),
      std::vector<std::string>{
          "game_level_data: sceneData[0].eventPoints[0].tiggerEvents[1].audioList[0].play is 2, which is "
          "no member of PlayAudio (0 (Cycle), 1 (OneShot)); the game does nothing for it"})
      << "read, and reported as the one problem";

  TempResources empty;
  empty.write("game_data.json", "");
  // A scene with nothing but an id: its answer defaults to event point 0 of an empty list, so the
  // default itself is reported.
  empty.write("game_level_data.json", R"({"sceneData": [{"id": 1}]})");
  engine::Resources emptyResources(empty.root());
  EXPECT_EQ(CheckCatalogues(emptyResources),
            (std::vector<std::string>{
                "game_data: the level catalogue is empty",
                "game_level_data: sceneData[0].bgNames is empty; a scene needs at least one "
                "background",
                "game_level_data: sceneData[0].answer.eventPointIndex is 0, but the scene has 0 "
                "eventPoints"}));

  TempResources missing;
  engine::Resources missingResources(missing.root());
  const std::vector<std::string> faults = CheckCatalogues(missingResources);
  ASSERT_EQ(faults.size(), 2u);
  // Only the start of the line is compared, which leaves the rest of the reader's message free to
  // vary. The scene catalogue comes first here, unlike in the case of the empty file above.
  EXPECT_TRUE(faults[0].starts_with("game_level_data: no such resource")) << faults[0];
  EXPECT_TRUE(faults[1].starts_with("game_data: no such resource")) << faults[1];
}

}  // namespace
}  // namespace game
