/*
 * Checks how caption tables are parsed and how they are matched against the cues that scenes play.
 * Parsing either yields a table or throws an engine::DataError whose text leads with the name
 * passed to parse(), while CheckCaptions() compares a parsed table with the scene records and
 * reports in two grades.
 */
#include "game/data/captions.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/data_error.h"

using game::CaptionTable;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(CaptionTable, ReadsOneCaptionPerCue) {
  const CaptionTable table = CaptionTable::parse(
      R"({"$schema": "Schemas/captions.schema.json", "captions": {"thunder": "Thunder rumbles", "pop": "Pop!"}})",
      "captions");
  // An assertion that ends the test, because the next line dereferences the pointer; find() gives
  // null for an unknown cue.
  ASSERT_NE(table.find("thunder"), nullptr);
  EXPECT_EQ(*table.find("thunder"), "Thunder rumbles");
  EXPECT_EQ(table.find("drip"), nullptr);
  // The $schema member is accepted beside captions but does not count as an entry.
  EXPECT_EQ(table.entries().size(), 2u);
}

struct Bad {
  const char* text;
  const char* message;  // what the error says, the file's name first
};

class BadCaptions : public testing::TestWithParam<Bad> {};

// FAIL() catches the case where parse() returns normally. An exception of another type is not
// caught here and fails the test too.
TEST_P(BadCaptions, NamesTheFileAndTheMember) {
  try {
    CaptionTable::parse(GetParam().text, "captions");
    FAIL() << "no error for " << GetParam().text;
  } catch (const engine::DataError& e) {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().message));
  }
}

// In a message such as "captions: captions.thunder: is empty" the first word is the name given to
// parse() and the second is the path of the member.
INSTANTIATE_TEST_SUITE_P(
    Files, BadCaptions,
    testing::Values(Bad{R"({"captions": {"thunder": "Thunder",})", "captions: line 1"},
                    Bad{R"([1, 2])", "captions: expected an object"},
                    Bad{R"({"caption": {}})", "captions: captions: missing"},
                    Bad{R"({"captions": {}, "captoins": {}})", "captions: captoins: unknown member"},
                    Bad{R"({"captions": ["Thunder"]})", "captions: captions: expected an object"},
                    Bad{R"({"captions": {"thunder": 3}})", "captions: captions.thunder: expected a text"},
                    Bad{R"({"captions": {"thunder": ""}})", "captions: captions.thunder: is empty"},
                    Bad{R"({"captions": {"gale": "A gale howls round the mountain and on down the valley"}})",
                        "captions: captions.gale: is 54 characters long"}),
    [](const testing::TestParamInfo<Bad>& param) { return "case" + std::to_string(param.index); });

TEST(CheckCaptions, ACueWithoutCaptionIsAProblemAndACaptionWithoutCueAWarning) {
  const CaptionTable table =
      CaptionTable::parse(R"({"captions": {"thunder": "Thunder rumbles", "zap": "Zap!"}})", "captions");
  game::GameLevelData scenes;
  scenes.sceneData.resize(2);
  // Both scenes play drip, yet one problem is expected, at the first place that names it. The
  // unused zap goes to the warnings, so it does not count as a problem.
  scenes.sceneData[0].audioNames = {"thunder", "drip"};
  scenes.sceneData[1].audioNames = {"drip", "thunder"};
  std::vector<std::string> warnings;
  const auto problems = game::CheckCaptions(table, scenes, &warnings);
  EXPECT_THAT(problems, ElementsAre("game_level_data: sceneData[0].audioNames[1]: the cue \"drip\" has no "
                                    "caption in captions"));
  EXPECT_THAT(warnings, ElementsAre("captions: captions.zap: no scene plays the cue \"zap\""));
}

}  // namespace
