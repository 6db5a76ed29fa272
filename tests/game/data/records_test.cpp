/*
 * Tests the in-memory catalogue records without any files: Init derives the lookup dictionaries
 * and a maximum from the plain lists, and the lookups are then checked at and beyond their limits.
 * The lists can be edited freely, but the dictionaries follow only after another Init. Some
 * lookups go by position counted from one and others by id, and the test data is laid out so that
 * mixing them up shows.
 */
#include "game/data/records.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/data_error.h"

namespace game {
namespace {

// Levels that share an id are told apart by dataId in the tests below.
LevelData level(int id, int dataId = 1) {
  return LevelData{id, 0, dataId};
}

// The background name marks which of several scenes with the same id a lookup returned.
SceneData scene(int id, std::string background) {
  SceneData s;
  s.id = id;
  s.bgNames = {std::move(background)};
  return s;
}

TEST(GameDataInit, MaxRetryAdSeqIdRisesToTheLargestElementButNeverBelowTheStoredValue) {
  struct Case {
    std::vector<int> retryAdSeq;
    int stored;
    int expected;
  };
  // The stored value acts as a floor: the largest of 3, 7 and 5 lifts 0 to 7 but leaves 9 alone.
  // With no elements, or only negative ones, the stored value stays.
  for (const Case& c :
       std::vector<Case>{{{3, 7, 5}, 0, 7}, {{3, 7, 5}, 9, 9}, {{}, 4, 4}, {{-3, -1}, 0, 0}}) {
    GameData gd;
    gd.adsConfig.retryAdSeq = c.retryAdSeq;
    gd.maxRetryAdSeqId = c.stored;
    gd.Init();
    EXPECT_EQ(gd.maxRetryAdSeqId, c.expected) << "stored " << c.stored;
  }
}

TEST(GameDataInit, RepeatedLevelIdsKeepTheLaterLevelSoTheCatalogueIsShorter) {
  GameData gd;
  gd.levels = {level(1, 1), level(2, 2), level(1, 3)};
  gd.Init();
  EXPECT_EQ(gd.levelDict.size(), 2u);
  EXPECT_EQ(gd.levelDict.at(1).dataId, 3);

  // Removing two entries leaves only the first level, whose dataId is 1. Had Init added to the old
  // dictionary, level 2 would still be there.
  gd.levels.pop_back();  // a second Init forgets what is gone
  gd.levels.pop_back();
  gd.Init();
  EXPECT_EQ(gd.levelDict.size(), 1u);
  EXPECT_EQ(gd.levelDict.at(1).dataId, 1);
}

TEST(GameDataLookup, GetLevelDataCountsPositionsFromOneAndFakesBeyondTheEnd) {
  GameData gd;
  gd.levels = {LevelData{5, 1, 2}, LevelData{6, 0, 1}, LevelData{7, 1, 3}};
  EXPECT_EQ(gd.GetLevelData(1), (LevelData{5, 1, 2}));
  EXPECT_EQ(gd.GetLevelData(3), (LevelData{7, 1, 3}));
  for (const int outside : {4, 0, -1})
    EXPECT_EQ(gd.GetLevelData(outside), LevelData{}) << outside;
  EXPECT_EQ(GameData{}.GetLevelData(1), LevelData{});
}

TEST(GameDataLookup, DataIdIsAPositionNotAConfigurationId) {
  GameData gd;
  // The ids run against the order on purpose: position 2 holds the entry with id 1. A lookup by id
  // would return "first".
  gd.dataConfigs = {DataConfig{2, 10, "first", 0, 0}, DataConfig{1, 20, "second", 0, 0}};
  ASSERT_NE(gd.dataConfig(2), nullptr);
  EXPECT_EQ(gd.dataConfig(2)->hint, "second");
  EXPECT_EQ(gd.dataConfig(0), nullptr);
  EXPECT_EQ(gd.dataConfig(3), nullptr);
  // The same miss that gives null from dataConfig throws here, so callers pick the one that suits
  // them.
  EXPECT_THROW(gd.dataConfigAt(3), engine::DataError);
}

TEST(GameLevelDataInit, TheLastSceneWithAnIdWinsAndLookupsFollowEdits) {
  GameLevelData gld;
  gld.Init();  // the empty catalogue that stands in for empty text
  EXPECT_TRUE(gld.sceneDataDict.empty());
  EXPECT_EQ(gld.scene(1), nullptr);

  gld.sceneData = {scene(1, "first"), scene(2, "other"), scene(1, "later")};
  gld.Init();
  ASSERT_EQ(gld.sceneDataDict.size(), 2u);
  EXPECT_EQ(gld.at(1).bgNames[0], "later");

  // The level maker replaces and removes scenes, then calls Init again.
  gld.sceneData = {scene(2, "replaced")};
  gld.Init();
  EXPECT_EQ(gld.scene(1), nullptr);
  EXPECT_EQ(gld.at(2).bgNames[0], "replaced");
  try {
    gld.at(7);
    FAIL() << "no scene 7";
  } catch (const engine::DataError& e) {
    EXPECT_EQ(e.file(), "game_level_data");
    EXPECT_NE(std::string(e.what()).find("7"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace game
