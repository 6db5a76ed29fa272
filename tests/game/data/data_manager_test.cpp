/*
 * Checks how catalogue text becomes a typed record through ReadObject. The record type is the
 * template argument and the resource is named without its extension. Good text gives a record,
 * blank text gives a null result, a resource that is not there throws ResourceError, and bad text
 * throws a DataError that names the file and the place.
 */
#include "game/data/data_manager.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/io/data_error.h"
#include "engine/io/resources.h"
#include "temp_resources.h"

namespace game {
namespace {

TEST(DataManager, ReadsTheFixtureCatalogues) {
  // Reads straight from the fixture folder; nothing here writes, so no copy is needed.
  engine::Resources resources(std::filesystem::path(MISHAP_FIXTURES) / "game");
  const auto gd = DataManager::GetInstance().ReadObject<GameData>(resources, "game_data");
  const auto gld = DataManager::GetInstance().ReadObject<GameLevelData>(resources, "game_level_data");
  ASSERT_TRUE(gd && gld);
  EXPECT_EQ(gd->levels.size(), 3u);
  EXPECT_EQ(gd->dataConfigs[1].hint, "Melt the snowman");
  ASSERT_EQ(gld->sceneData.size(), 2u);
  EXPECT_EQ(gld->sceneData[0].eventPoints[0].tiggerEvents[1].attribute, AttributeType::Rain);
  // Compares addresses: both calls must return the one shared instance.
  EXPECT_EQ(&DataManager::GetInstance(), &DataManager::GetInstance());
}

TEST(DataManager, EmptyTextIsNoRecordAndAMissingResourceThrows) {
  TempResources res;
  res.write("empty.json", "");
  res.write("blank.json", " \n\t\r\n");
  engine::Resources resources(res.root());
  EXPECT_FALSE(DataManager::GetInstance().ReadObject<GameLevelData>(resources, "empty"));
  EXPECT_FALSE(DataManager::GetInstance().ReadObject<GameData>(resources, "blank"));
  EXPECT_THROW(DataManager::GetInstance().ReadObject<GameData>(resources, "game_data"),
               engine::ResourceError);
}

TEST(DataManager, BadTextNamesTheFileAndWhere) {
  TempResources res;
  // The comma after the first id is missing, on the third line of the text. The check below fixes
  // the line but leaves the column open.
  res.write("game_data.json", "{\n  \"levels\": [\n    {\"id\": 1 \"dataId\": 2}\n  ]\n}\n");
  // This text is valid JSON, so it fails only when the record is filled: bgNames holds a string
  // where a list belongs.
  res.write("game_level_data.json", R"({"sceneData": [{"bgNames": "Park"}]})");
  engine::Resources resources(res.root());
  try {
    DataManager::GetInstance().ReadObject<GameData>(resources, "game_data");
    FAIL() << "read text that is not JSON";
  } catch (const engine::DataError& e) {
    EXPECT_EQ(e.file(), "game_data");
    EXPECT_NE(e.message().find("line 3, column "), std::string::npos) << e.what();
  }
  try {
    DataManager::GetInstance().ReadObject<GameLevelData>(resources, "game_level_data");
    FAIL() << "read a string as a list";
  } catch (const engine::DataError& e) {
    // The whole message is compared, with the file, the path down to the element's index, the
    // expected kind and the value found.
    EXPECT_EQ(std::string(e.what()),
              "game_level_data: sceneData[0].bgNames: expected an array, found \"Park\"");
  }
}

}  // namespace
}  // namespace game
