/*
 * Drives the authoring save path from a scene tree to the catalogue file, on a private copy of the
 * shipped resources. A test builds a tree with author(), LevelSceneData turns it into a SceneData
 * record, and Maker::SaveData() tries to merge that record into the scene catalogue. The outcome
 * is then compared in four places: the file, the catalogue in memory behind G::dc(), the status
 * text and the log. The fixture shares one resource folder and one headless world, so a test that
 * rewrites a catalogue on disk has to call reopen() before the world sees it.
 */
#include "game/authoring/maker.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/temp_resources.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "game/audio/audio_manager.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/set_event_point.h"
#include "game/data/catalogue_json.h"
#include "game/data/g.h"
#include "game/game_types.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Sets just the two members that decide a scene's answer and type; the rest of the event keeps its
// defaults.
TiggerEvent event(ItemType type, bool isDeath) {
  TiggerEvent e;
  e.ctrlItemType = type;
  e.isDeath = isDeath;
  return e;
}

// The four starter levels on scenes 1 to 4, whatever else the game ships: the copy's catalogues are cut
// back to them, so that 5 stays the next free scene id.
void keepStarterLevels(const fs::path& root) {
  // Cuts by position and not by id, so it counts on the first four entries of a list being the
  // starter ones. A shorter list is left as it is, and a list name that the file lacks makes at()
  // throw. The temporary input stream is gone at the end of its statement, so the file is closed
  // again before it is opened for writing.
  const auto cut = [&](const char* file, std::initializer_list<const char*> lists) {
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(root / file));
    for (const char* list : lists) {
      nlohmann::json& entries = catalogue.at(list);
      if (entries.size() > 4) entries.erase(entries.begin() + 4, entries.end());
    }
    std::ofstream(root / file, std::ios::binary) << catalogue.dump(2);
  };
  cut("game_level_data.json", {"sceneData"});
  // Both lists shrink together with the scenes: levels point into dataConfigs by position, and
  // dataConfigs name scenes by id, so a longer list would be left naming scenes that were cut.
  cut("game_data.json", {"levels", "dataConfigs"});
}

// A copy of the shipped resources, whose scene catalogue holds the ids 1 to 4, and a world on it with the
// catalogues loaded.
class MakerTest : public ::testing::Test {
 protected:
  // The order matters: the files are copied, then cut, and only then loaded by reopen(), so the
  // catalogue in memory starts with the same four scenes as the file.
  MakerTest() {
    fs::copy(MISHAP_RESOURCES, res_.root(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    keepStarterLevels(res_.root());
    reopen();
  }

  // Drops the old world before building the next one on the same folder. References to objects,
  // makers or levels taken before this call are dead afterwards. The game's types are registered
  // before the catalogues load.
  void reopen() {
    runner_.reset();
    engine::WorldOptions o;
    o.logToStderr = false;
    o.resourcesRoot = res_.root();
    runner_ = std::make_unique<engine::HeadlessRunner>(o);
    registerGameTypes(world().registry());
    G::dc(world()).Load();
  }

  engine::World& world() { return runner_->world(); }
  engine::Log& log() { return runner_->log(); }

  // An authored winter scene with the sun and the snowman; one marker per list of events.
  LevelSceneData& author(int id, const std::vector<std::vector<TiggerEvent>>& points,
                         const std::string& background = "Winter") {
    engine::SceneObject& root = world().createObject("Authored");
    // These parts must exist before the lines below, which look them up by name with findChild()
    // to hang their objects under them.
    for (const char* part :
         {LevelSceneData::kSceneBg, LevelSceneData::kSceneAudio, LevelSceneData::kControlItems,
          LevelSceneData::kEventPoints, LevelSceneData::kSceneItems})
      world().createObject(part, &root);
    world().createObject(background, root.findChild(LevelSceneData::kSceneBg));
    root.findChild(LevelSceneData::kSceneAudio)->addComponent<SceneAudio>();
    // The sun is moved away from its template's place while the snowman is left on it, so that a
    // test can tell an authored position from an inherited one.
    world()
        .instantiate("ControlPrefabs/Sun", root.findChild(LevelSceneData::kControlItems))
        .setPosition({-3.5f, 4.5f, 0});
    world().instantiate("ItemPrefabs/Snowman", root.findChild(LevelSceneData::kSceneItems));
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Marker i stands at x = i, so points[2] becomes the third child of the event points, at (2,
      // -2, 0). The child index therefore equals the eventPointIndex that an Answer is expected to
      // hold.
      engine::SceneObject& marker =
          world().createObject("Point" + std::to_string(i), root.findChild(LevelSceneData::kEventPoints));
      marker.setPosition({static_cast<float>(i), -2, 0});
      marker.addComponent<SetEventPoint>().tiggerEvents = points[i];
    }
    LevelSceneData& level = root.addComponent<LevelSceneData>();
    level.id = id;
    return level;
  }

  // Puts the maker on an object of its own, outside the authored tree, so that it does not become
  // part of the scene it saves. It refers to the level, which has to live as long as the maker is
  // used.
  Maker& makerFor(LevelSceneData& level) {
    Maker& maker = world().createObject("MakerPanel").addComponent<Maker>();
    maker.level = &level;
    return maker;
  }

  // The raw text, so that a refused save can be shown to have left the file unchanged to the last
  // character.
  std::string file() const { return res_.read("game_level_data.json"); }
  // Parses the file anew instead of asking G::dc(), which keeps the check of the file independent
  // of the catalogue in memory. Init() runs before the result is handed out because tests look
  // scenes up by id in it.
  GameLevelData written() const {
    GameLevelData gld;
    readRecord(file(), "game_level_data", gld);
    gld.Init();
    return gld;
  }
  // Keeps the order of the list, so a comparison with the result checks the order of the scenes as
  // well as which ones are there.
  static std::vector<int> idsOf(const GameLevelData& gld) {
    std::vector<int> ids;
    for (const SceneData& s : gld.sceneData)
      ids.push_back(s.id);
    return ids;
  }

  // Declared before runner_ so that it is destroyed after it: the world goes first, while its
  // resource folder is still held.
  TempResources res_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
};

// In the worked case point 0 has a death at event 1, point 1 has none, and point 2 has deaths at
// events 0 and 3. The last point with a death is 2 and its first death is 0, hence {2, 0}. The
// type follows that winning event, a Sun, although the earlier death belongs to a Cloud.
TEST_F(MakerTest, TheAnswerIsTheFirstDeathOfTheLastPointThatHasOne) {
  const ItemType C = ItemType::Cloud, S = ItemType::Sun;
  struct Case {
    const char* what;
    std::vector<std::vector<TiggerEvent>> points;
    // Empty when no event is a death; the record's answer is then not compared.
    std::optional<Answer> answer;
    // Without an answer the type stays at Cloud, even though the one event of that case belongs to
    // a Sun.
    ItemType type;
  };
  const Case cases[] = {
      {"the worked case",
       {{event(C, false), event(C, true)},
        {event(C, false)},
        {event(S, true), event(C, false), event(C, false), event(C, true)}},
       Answer{2, 0},
       S},
      {"one death on the first point", {{event(S, true)}, {event(S, false)}}, Answer{0, 0}, S},
      {"a later point without a death keeps the earlier answer",
       {{event(C, false), event(S, true)}, {event(C, false)}},
       Answer{0, 1},
       S},
      {"no death anywhere", {{event(S, false)}, {}}, std::nullopt, C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSceneData& level = author(3, c.points);
    // The record is built before hasAnswer() is asked, since the answer is found while the tree is
    // read.
    const SceneData& record = level.GetLevelSceneData();
    EXPECT_EQ(level.hasAnswer(), c.answer.has_value());
    if (c.answer) {
      EXPECT_EQ(record.answer, *c.answer);
    }
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.id, 3);
    EXPECT_EQ(record.eventPoints.size(), c.points.size());
  }
}

// The first build finds {1, 0}. The second finds no death and leaves the earlier result standing,
// so hasAnswer() after a rebuild does not prove that the present tree still holds a winning event.
TEST_F(MakerTest, ARebuildWithoutADeathKeepsThePreviousAnswerAndType) {
  LevelSceneData& level = author(5, {{event(ItemType::Cloud, false)}, {event(ItemType::Sun, true)}});
  level.GetLevelSceneData();
  level.eventPoints->child(1).getComponent<SetEventPoint>()->tiggerEvents[0].isDeath = false;
  const SceneData& record = level.GetLevelSceneData();
  EXPECT_TRUE(level.hasAnswer());
  EXPECT_EQ(record.answer, (Answer{1, 0}));
  EXPECT_EQ(record.type, ItemType::Sun);
}

TEST_F(MakerTest, TheRecordReadsTheTreeInOrder) {
  LevelSceneData& level = author(5, {{event(ItemType::Sun, true)}});
  const SceneData& record = level.GetLevelSceneData();
  EXPECT_THAT(record.bgNames, ::testing::ElementsAre("Winter"));
  ASSERT_EQ(record.controlItems.size(), 1u);
  EXPECT_EQ(record.controlItems[0].name, "Sun");
  EXPECT_EQ(record.controlItems[0].type, ItemType::Sun) << "from the template's ItemAttribute";
  EXPECT_EQ(record.controlItems[0].pos, (engine::Vec3{-3.5f, 4.5f, 0}));
  ASSERT_EQ(record.sceneItems.size(), 1u);
  EXPECT_EQ(record.sceneItems[0].name, "Snowman");
  EXPECT_EQ(record.sceneItems[0].pos, (engine::Vec3{-1.5f, -5.5f, 0})) << "where the template stands";
  ASSERT_EQ(record.eventPoints.size(), 1u);
  EXPECT_EQ(record.eventPoints[0].pos, (engine::Vec3{0, -2, 0}));
  // author() sets neither the radii nor the monitor, so these are the defaults of a freshly added
  // marker.
  EXPECT_FLOAT_EQ(record.eventPoints[0].raidusX, 0.4f);
  EXPECT_FLOAT_EQ(record.eventPoints[0].raidusZ, 0.4f);
  EXPECT_EQ(record.eventPoints[0].monitor, MonitorType::Sphere);
}

// Export and overwrite into the shipped catalogue of ids 1 to 4.
TEST_F(MakerTest, SavesAddReplaceOrRefuseByIdAndAskToOverwrite) {
  using R = Maker::SaveResult;
  // One save on a fresh catalogue. A null in logged means that the maker's last line is not
  // checked for that case.
  struct Case {
    const char* what;
    int id;
    bool isCover;
    R result;
    std::vector<int> ids;  // in the file afterwards
    const char* logged;    // in the last line the maker logged
    const char* shown;     // the designer's status, in the game's words
  };
  // The rule behind the refusals is that n scenes carry the ids 1 to n after a save. Adding 7 to
  // 1, 2, 3, 4 gives five scenes, so 5 is missing and 7 lies outside; adding 0 fails the same way
  // from below. Replacing scene 2 leaves the count at four, so the run holds.
  const Case cases[] = {
      {"export of a new id",
       5,
       false,
       R::Added,
       {1, 2, 3, 4, 5},
       nullptr,
       "scene 5 saved into game_level_data.json"},
      {"overwrite of a new id is a plain save",
       5,
       true,
       R::Added,
       {1, 2, 3, 4, 5},
       nullptr,
       "scene 5 saved into game_level_data.json"},
      {"overwrite of a taken id",
       2,
       true,
       R::Replaced,
       {1, 2, 3, 4},
       nullptr,
       "scene 2 overwritten in game_level_data.json"},
      {"export of a taken id",
       2,
       false,
       R::IdTaken,
       {1, 2, 3, 4},
       Maker::kIdTakenLog,
       "scene 2 not saved: the catalogue has a scene 2 already; OVERWRITE replaces it"},
      {"an id that leaves a gap",
       7,
       false,
       R::IdsNotARun,
       {1, 2, 3, 4},
       "1 to 5: 5 is missing, 7 lies outside",
       "scene 7 not saved: the scene ids would not run from 1 to 5: 5 is missing, 7 lies outside"},
      {"an id below the run",
       0,
       true,
       R::IdsNotARun,
       {1, 2, 3, 4},
       "5 is missing, 0 lies outside",
       "scene 0 not saved: the scene ids would not run from 1 to 5: 5 is missing, 0 lies outside"},
  };
  const std::string shipped = file();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the case before wrote; reopen() then brings memory back in line with the file.
    res_.write("game_level_data.json", shipped);
    reopen();
    Maker& maker = makerFor(author(c.id, {{event(ItemType::Sun, true)}}));
    // Keeps the handle and not a copy of the catalogue, so the comparison after a refusal asks for
    // the very same object and not merely an equal one.
    const auto before = G::dc(world()).gld;

    EXPECT_EQ(maker.SaveData(c.isCover), c.result);
    const bool saved = c.result == R::Added || c.result == R::Replaced;
    EXPECT_EQ(idsOf(written()), c.ids);
    EXPECT_EQ(idsOf(*G::dc(world()).gld), c.ids) << "memory and file agree";
    if (!saved) {
      EXPECT_EQ(file(), shipped) << "a refused save leaves the file as it was";
      EXPECT_EQ(G::dc(world()).gld, before) << "and the catalogue in memory";
    } else {
      EXPECT_EQ(*G::dc(world()).gld->scene(c.id), maker.sceneData);
      EXPECT_TRUE(log().contains(engine::LogLevel::Info, "数据保存成功!"));
    }
    if (c.logged) {
      EXPECT_THAT(maker.lastLine, ::testing::HasSubstr(c.logged));
    }
    EXPECT_EQ(maker.dataStr, c.shown);
    // Comparing two truth values checks both directions: the line is there after a replacement and
    // absent after every other result.
    EXPECT_EQ(log().contains(engine::LogLevel::Info, Maker::kCoveredLog), c.result == R::Replaced);
    EXPECT_EQ(log().contains(engine::LogLevel::Warning, Maker::kIdTakenLog), c.result == R::IdTaken);
  }
}

TEST_F(MakerTest, WithoutAnAnswerNothingIsLoggedOrWritten) {
  const std::string shipped = file();
  Maker& maker = makerFor(author(5, {{event(ItemType::Sun, false)}}));
  // Opening the world and building the tree may log lines of their own; clearing them leaves just
  // what SaveData() adds.
  log().clearCapture();
  EXPECT_EQ(maker.SaveData(true), Maker::SaveResult::NoAnswer);
  EXPECT_EQ(maker.dataStr, "answer is null");
  EXPECT_TRUE(log().captured().empty());
  EXPECT_EQ(file(), shipped);
}

TEST_F(MakerTest, TheWrittenFileListsTheScenesByIdWhateverTheirOrderBefore) {
  GameLevelData shuffled = written();
  std::swap(shuffled.sceneData[0], shuffled.sceneData[3]);  // 4, 2, 3, 1
  std::swap(shuffled.sceneData[1], shuffled.sceneData[2]);  // 4, 3, 2, 1
  // Looking scenes up by id relies on positions, which the swaps have changed, so Init() runs
  // again before shuffled is used for lookups further down.
  shuffled.Init();
  res_.write("game_level_data.json", writeRecord(shuffled));
  reopen();
  // Shows that loading keeps the shuffled order, so the sorted list found later must come from the
  // save.
  ASSERT_EQ(idsOf(*G::dc(world()).gld), (std::vector<int>{4, 3, 2, 1}));

  Maker& maker = makerFor(author(5, {{event(ItemType::Sun, true)}}));
  ASSERT_EQ(maker.SaveData(false), Maker::SaveResult::Added);
  const GameLevelData after = written();
  EXPECT_EQ(idsOf(after), (std::vector<int>{1, 2, 3, 4, 5}));
  for (int id = 1; id <= 4; ++id)
    EXPECT_EQ(*after.scene(id), *shuffled.scene(id)) << "scene " << id << " is kept as it was";
  // Positions count from 0, so scene 5 sits at position 4 of the sorted list.
  EXPECT_EQ(G::dc(world()).gld->sceneDataDict.at(5), 4u) << "found by id in memory too";
}

TEST_F(MakerTest, ARecordThatWouldBreakTheCatalogueIsRefusedWithItsProblems) {
  const std::string shipped = file();
  // No background prefab is called Nowhere. The new record would be the fifth, which is why the
  // problem names sceneData[4].
  Maker& maker = makerFor(author(5, {{event(ItemType::Sun, true)}}, "Nowhere"));
  EXPECT_EQ(maker.SaveData(false), Maker::SaveResult::Breaks);
  ASSERT_EQ(maker.problems.size(), 1u);
  EXPECT_THAT(maker.problems[0], ::testing::HasSubstr("sceneData[4].bgNames[0]"));
  EXPECT_THAT(maker.problems[0], ::testing::HasSubstr("BgPrefabs/Nowhere"));
  EXPECT_EQ(maker.dataStr, "scene 5 not saved: " + maker.problems[0]) << "the problem itself, on screen";
  EXPECT_EQ(file(), shipped);
  EXPECT_EQ(G::dc(world()).gld->sceneData.size(), 4u);
}

// The line about the overwrite may be logged only once the record has passed the check; logged
// earlier, it would report a replacement that did not happen.
TEST_F(MakerTest, AnOverwriteThatWouldBreakTheCatalogueIsNotToldAsDone) {
  Maker& maker = makerFor(author(2, {{event(ItemType::Sun, true)}}, "Nowhere"));
  EXPECT_EQ(maker.SaveData(true), Maker::SaveResult::Breaks);
  EXPECT_FALSE(log().contains(engine::LogLevel::Info, Maker::kCoveredLog));
  EXPECT_EQ(G::dc(world()).gld->scene(2)->bgNames, (std::vector<std::string>{"Beach", "SnowyBeach"}));
}

TEST_F(MakerTest, AFileThatCannotBeWrittenLeavesTheCatalogueInMemoryAsItWas) {
  Maker& maker = makerFor(author(5, {{event(ItemType::Sun, true)}}));
  // Taken before the save so that the failed write can be shown to leave this same object in
  // place.
  const auto before = G::dc(world()).gld;
  // A folder in the file's place cannot be renamed over, even by root.
  fs::remove(res_.root() / "game_level_data.json");
  fs::create_directories(res_.root() / "game_level_data.json");
  EXPECT_EQ(maker.SaveData(false), Maker::SaveResult::NotWritten);
  EXPECT_EQ(G::dc(world()).gld, before);
  EXPECT_EQ(G::dc(world()).gld->scene(5), nullptr) << "a later lookup does not find what was not saved";
  EXPECT_THAT(maker.dataStr, ::testing::HasSubstr("scene 5 not saved"));
}

TEST_F(MakerTest, AnAuthoredTreeWithoutAPartNamesIt) {
  LevelSceneData& level = author(5, {{event(ItemType::Sun, true)}});
  level.eventPoints->destroy();
  // Runs a frame after the destroy, so that the save meets a tree from which the part is gone.
  runner_->step();
  Maker& maker = makerFor(level);
  EXPECT_EQ(maker.SaveData(false), Maker::SaveResult::Unreadable);
  // The message starts with the name of the root object, which tells the designer which tree to
  // mend.
  EXPECT_EQ(maker.dataStr, "Authored: the authored root has no child \"EventPoints\"");
}

}  // namespace
}  // namespace game
