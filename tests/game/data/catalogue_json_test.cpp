/*
 * Tests readRecord and writeRecord, which carry the level and scene catalogues from and to JSON.
 * The read tests fix what absent, null, unknown and ill-typed members do; the write tests fix
 * member order, layout and number text, and that reading the output gives the same record. For
 * comparisons stricter than ==, flatten walks a record through forEachField into a list of paths
 * and texts, and expectSameBits compares two such lists. memberNames pulls the keys out of written
 * text to check their order.
 */
#include "game/data/catalogue_json.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/io/data_error.h"
#include "game/data/record_fields.h"

namespace game {
namespace {

// Reads into a default record, so whatever the text leaves out shows its default. The name passed
// on is the one a DataError gives as its file.
GameLevelData readScenes(const std::string& text) {
  GameLevelData gld;
  readRecord(text, "game_level_data", gld);
  return gld;
}

GameData readLevels(const std::string& text) {
  GameData gd;
  readRecord(text, "game_data", gd);
  return gd;
}

// Every stored value of a record as (member path, text), floats as their bits, for bit-exact comparison.
using Flat = std::vector<std::pair<std::string, std::string>>;
void flatten(const std::string& path, const int& v, Flat& out) {
  out.emplace_back(path, std::to_string(v));
}
void flatten(const std::string& path, const bool& v, Flat& out) {
  out.emplace_back(path, v ? "true" : "false");
}
// The bits tell apart values that == treats as equal, such as 0.0 and -0.0. The width of 10
// includes the 0x, so 1.5 becomes 0x3fc00000 (1.5).
void flatten(const std::string& path, const float& v, Flat& out) {
  out.emplace_back(path, fmt::format("{:#010x} ({})", std::bit_cast<std::uint32_t>(v), v));
}
void flatten(const std::string& path, const std::string& v, Flat& out) {
  out.emplace_back(path, '"' + v + '"');
}
// Writes the number behind the enum, so a value that is none of its members can be compared as
// well.
template <class E>
requires std::is_enum_v<E>
void flatten(const std::string& path, const E& v, Flat& out) {
  out.emplace_back(path, std::to_string(static_cast<int>(v)));
}
// Declared ahead of the record overload, which calls it for list fields. Lookup through the
// argument types would not find it inside this unnamed namespace.
template <class T>
void flatten(const std::string& path, const std::vector<T>& v, Flat& out);
template <Record R>
void flatten(const std::string& path, const R& r, Flat& out) {
  // Paths grow by a dot and the field name from an empty root, for example
  // .sceneData[0].answer.eventIndex. A field that is itself a record or a list comes back to one
  // of these overloads.
  forEachField(r, [&](std::string_view name, const auto& field) {
    flatten(path + "." + std::string(name), field, out);
  });
}
template <class T>
void flatten(const std::string& path, const std::vector<T>& v, Flat& out) {
  // The length gets an entry of its own; otherwise an empty list would leave no trace in the
  // result.
  out.emplace_back(path, fmt::format("{} elements", v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    flatten(fmt::format("{}[{}]", path, i), v[i], out);
}

template <class R>
void expectSameBits(const R& expected, const R& actual) {
  Flat a, b;
  flatten("", expected, a);
  flatten("", actual, b);
  // Guards the indexing of b below. An ASSERT leaves only this helper, so the calling test goes on
  // after a mismatch.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(a[i], b[i]);
}

// The member names of a written text, in order.
std::vector<std::string> memberNames(const std::string& text) {
  std::vector<std::string> names;
  // Takes word characters in quotes with a colon right behind them. Plain string values have no
  // such colon and are passed over, and $schema does not match because of its dollar sign.
  const std::regex key("\"(\\w+)\":");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

// One of each record, every list holding one element, so each member is written once.
GameLevelData oneOfEach() {
  // These braces fill members by position, so reordering the struct's members changes what each
  // value means. Here 1 is eventBgIndex, 2.5 is resultDelay and true is isDeath.
  TiggerEvent event{ItemType::Sun,
                    AttributeType::None,
                    1,
                    2.5f,
                    true,
                    {Anima{0, 1, 0.4f}},
                    {Audio{PlayAudio::OneShot, 0, 0.1f}}};
  SceneData scene{7,
                  ItemType::Sun,
                  {"Yard", "YardBurnt"},
                  {"Sizzle"},
                  Answer{0, 0},
                  {ControlItem{ItemType::Sun, AttributeType::Rain, "Sun", {0, 5, 0}, 0}},
                  {SceneItem{{1, 2, 3}, "Snowman"}},
                  {EventPoint{{0, 1, 0}, 1.5f, 2, MonitorType::Cube, {event}}}};
  GameLevelData gld;
  gld.sceneData = {scene};
  return gld;
}

TEST(CatalogueRead, AbsentAndNullMembersReadAsZeroAndUnknownMembersAreIgnored) {
  // The id 2.0 counts as whole and reads as 2, and a pos that gives y alone keeps x and z at 0.
  // The null inside sceneData still takes a place in the list, as a default scene, hence the size
  // of 2.
  const GameLevelData gld = readScenes(R"({
    "sceneDataDict": {"1": {"id": 99}},
    "comment": "ignored",
    "sceneData": [
      {"id": 2.0, "bgNames": null, "answer": null, "eventPoints": [{"pos": {"y": 1.5}, "raidusX": null}]},
      null
    ]})");
  ASSERT_EQ(gld.sceneData.size(), 2u);
  EXPECT_TRUE(gld.sceneDataDict.empty()) << "the id map is built by Init, never read";
  const SceneData& s = gld.sceneData[0];
  EXPECT_EQ(s.id, 2);
  EXPECT_TRUE(s.bgNames.empty());
  ASSERT_EQ(s.eventPoints.size(), 1u);
  EXPECT_EQ(s.eventPoints[0].pos, (engine::Vec3{0, 1.5f, 0}));
  EXPECT_EQ(s.eventPoints[0].raidusX, 0.0f);
  EXPECT_EQ(gld.sceneData[1], SceneData{});

  // The text offers an entry for levelDict, which must stay empty because reading ignores it.
  EXPECT_EQ(readLevels(R"({"levelDict": {"5": {"id": 5}}})").levelDict.size(), 0u);
  EXPECT_EQ(readLevels("{}"), GameData{});
}

TEST(CatalogueRead, AValueOfTheWrongKindNamesTheFileAndTheMemberPath) {
  struct Case {
    const char* file;
    std::string text;
    // The exact path to the faulty value, empty when the root itself has the wrong kind.
    std::string member;
    std::string message;  // a part of it
  };
  // The two large ids lie one step outside a 32-bit int, whose range is -2147483648 to 2147483647.
  // The delay 1e39 fits a double but not a float, which ends near 3.4e38. Booleans and numbers do
  // not stand in for each other: true is refused as an id and 1 as isDeath.
  const std::vector<Case> cases = {
      {"game_level_data", R"({"sceneData":[{},{},{},{"eventPoints":[{},{"raidusX":"wide"}]}]})",
       "sceneData[3].eventPoints[1].raidusX", "expected a number, found \"wide\""},
      {"game_level_data", R"({"sceneData":{}})", "sceneData", "expected an array"},
      {"game_level_data", R"({"sceneData":[[1]]})", "sceneData[0]", "expected an object"},
      {"game_level_data", R"({"sceneData":[{"id":1.5}]})", "sceneData[0].id", "expected a whole number"},
      {"game_level_data", R"({"sceneData":[{"id":2147483648}]})", "sceneData[0].id", "out of range"},
      {"game_level_data", R"({"sceneData":[{"id":-2147483649}]})", "sceneData[0].id", "out of range"},
      {"game_level_data", R"({"sceneData":[{"id":true}]})", "sceneData[0].id", "expected a whole number"},
      {"game_level_data", R"({"sceneData":[{"type":"Sun"}]})", "sceneData[0].type",
       "expected a whole number"},
      {"game_level_data", R"({"sceneData":[{"eventPoints":[{"monitor":0.5}]}]})",
       "sceneData[0].eventPoints[0].monitor", "expected a whole number"},
      {"game_level_data", R"({"sceneData":[{"eventPoints":[{"tiggerEvents":[{"isDeath":1}]}]}]})",
       "sceneData[0].eventPoints[0].tiggerEvents[0].isDeath", "expected true or false"},
      {"game_level_data", R"({"sceneData":[{"eventPoints":[{"tiggerEvents":[{"resultDelay":1e39}]}]}]})",
       "sceneData[0].eventPoints[0].tiggerEvents[0].resultDelay", "out of range for a 32-bit float"},
      {"game_level_data", R"({"sceneData":[{"bgNames":["Park",3]}]})", "sceneData[0].bgNames[1]",
       "expected a string"},
      {"game_level_data", R"({"sceneData":[{"controlItems":[{"pos":[1,2,3]}]}]})",
       "sceneData[0].controlItems[0].pos", "expected an object"},
      {"game_level_data", R"({"sceneData":[{"sceneItems":[{"pos":{"x":"1"}}]}]})",
       "sceneData[0].sceneItems[0].pos.x", "expected a number"},
      {"game_level_data", "[]", "", "expected an object"},
      {"game_data", R"({"levels":[{"id":1},{"dataId":"2"}]})", "levels[1].dataId", "expected a whole number"},
      {"game_data", R"({"adsConfig":{"retryAdSeq":[1,0.5]}})", "adsConfig.retryAdSeq[1]",
       "expected a whole number"},
  };
  for (const Case& c : cases) {
    try {
      if (std::string(c.file) == "game_data")
        readLevels(c.text);
      else
        readScenes(c.text);
      // ADD_FAILURE records the fault without leaving the function, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const engine::DataError& e) {
      // File and member must match exactly, while the message needs only to contain the given
      // part.
      EXPECT_EQ(e.file(), c.file) << c.text;
      EXPECT_EQ(e.member(), c.member) << c.text;
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(CatalogueRead, AnIntegerOutsideAnEnumsMembersIsKeptAndWrittenBack) {
  const std::string text =
      R"({"sceneData":[{"type":2,"controlItems":[{"type":-1,"attribute":9}],"eventPoints":[{"monitor":7,)"
      R"("tiggerEvents":[{"ctrlItemType":3,"attribute":4,"audioList":[{"play":2}]}]}]}]})";
  // Reading must not refuse these numbers or change them to a member: CheckCatalogues reports such
  // values by number and can do so only if they arrive unchanged.
  const GameLevelData gld = readScenes(text);
  // at() throws when a list came back shorter than expected, where [] would be undefined
  // behaviour.
  const SceneData& s = gld.sceneData.at(0);
  EXPECT_EQ(static_cast<int>(s.type), 2);
  EXPECT_EQ(static_cast<int>(s.controlItems.at(0).type), -1);
  EXPECT_EQ(static_cast<int>(s.controlItems.at(0).attribute), 9);
  const EventPoint& point = s.eventPoints.at(0);
  EXPECT_EQ(static_cast<int>(point.monitor), 7);
  EXPECT_EQ(static_cast<int>(point.tiggerEvents.at(0).ctrlItemType), 3);
  EXPECT_EQ(static_cast<int>(point.tiggerEvents.at(0).attribute), 4);
  EXPECT_EQ(static_cast<int>(point.tiggerEvents.at(0).audioList.at(0).play), 2);
  // The record read back must equal the first one, so the writer has to keep the odd numbers too.
  EXPECT_EQ(readScenes(writeRecord(gld, JsonWriter::Style::Compact)), gld) << "written as read";
}

TEST(CatalogueRead, TheSchemaMemberIsHandedOutAndWrittenFirst) {
  struct Case {
    std::string text;
    std::string schema;  // as read; "!" when the read must fail
  };
  // The cases are a schema that is present, one that is absent, one of the wrong kind and a null.
  // Null reads as zero or empty for the record's own members, but for $schema it is an error.
  for (const Case& c : {Case{R"({"$schema": "Schemas/s.json", "sceneData": [{"id": 4}]})", "Schemas/s.json"},
                        Case{R"({"sceneData": [{"id": 4}]})", ""},
                        Case{R"({"$schema": 3, "sceneData": []})", "!"}, Case{R"({"$schema": null})", "!"}}) {
    SCOPED_TRACE(c.text);
    GameLevelData gld;
    // The old text shows that a read without $schema clears the string: the second case expects it
    // to be empty.
    std::string schema = "left over";
    if (c.schema == "!") {
      try {
        readRecord(c.text, "game_level_data", gld, &schema);
        ADD_FAILURE() << "read";
      } catch (const engine::DataError& e) {
        EXPECT_EQ(e.member(), "$schema");
      }
      // A failed read leaves no record to compare, so the rest of the loop body is skipped.
      continue;
    }
    readRecord(c.text, "game_level_data", gld, &schema);
    EXPECT_EQ(schema, c.schema);
    ASSERT_EQ(gld.sceneData.size(), 1u);
    EXPECT_EQ(gld.sceneData[0].id, 4);
    const std::string written = writeRecord(gld, JsonWriter::Style::Compact, schema);
    // Covers both directions at once: with a schema the text must start with $schema, and with an
    // empty one it must not.
    EXPECT_EQ(written.starts_with(R"({"$schema":"Schemas/s.json","sceneData":)"), !schema.empty()) << written;
    std::string back;
    // Read without a place for the schema, the $schema member must neither disturb the record nor
    // raise an error.
    EXPECT_EQ(readScenes(written), gld);
    GameLevelData again;
    readRecord(written, "game_level_data", again, &back);
    EXPECT_EQ(back, schema);
  }
  GameData gd;
  std::string schema;
  readRecord(R"({"$schema": "Schemas/g.json", "levels": [{"id": 2}]})", "game_data", gd, &schema);
  EXPECT_EQ(schema, "Schemas/g.json");
  EXPECT_EQ(gd.levels.at(0).id, 2);
}

TEST(CatalogueRead, TextThatIsNotJsonGivesLineAndColumn) {
  try {
    // The comma before the closing brace stands on the third line of the text. The test fixes that
    // line number and leaves the column open.
    readScenes("{\n  \"sceneData\": [\n    {\"id\": 1,}\n  ]\n}");
    FAIL() << "accepted a trailing comma";
  } catch (const engine::DataError& e) {
    EXPECT_EQ(e.file(), "game_level_data");
    EXPECT_NE(std::string(e.what()).find("line 3, column"), std::string::npos) << e.what();
  }
}

TEST(CatalogueWrite, EveryStoredMemberInDeclarationOrderAndNoIdMap) {
  GameLevelData gld = oneOfEach();
  // Init fills the id map first, so a writer that included it would add names to the list and fail
  // the comparison.
  gld.Init();
  // Names recur because the list follows the nesting: type belongs first to the scene and then to
  // its control item, and x, y and z follow each pos.
  const std::vector<std::string> expected = {"sceneData",
                                             "id",
                                             "type",
                                             "bgNames",
                                             "audioNames",
                                             "answer",
                                             "eventPointIndex",
                                             "eventIndex",
                                             "controlItems",
                                             "type",
                                             "attribute",
                                             "name",
                                             "pos",
                                             "x",
                                             "y",
                                             "z",
                                             "tiggerAnimaIndex",
                                             "sceneItems",
                                             "pos",
                                             "x",
                                             "y",
                                             "z",
                                             "name",
                                             "eventPoints",
                                             "pos",
                                             "x",
                                             "y",
                                             "z",
                                             "raidusX",
                                             "raidusZ",
                                             "monitor",
                                             "tiggerEvents",
                                             "ctrlItemType",
                                             "attribute",
                                             "eventBgIndex",
                                             "resultDelay",
                                             "isDeath",
                                             "animaList",
                                             "itemIndex",
                                             "animIndex",
                                             "delay",
                                             "audioList",
                                             "play",
                                             "audioIndex",
                                             "audioDelay"};
  EXPECT_EQ(memberNames(writeRecord(gld)), expected);

  GameData gd;
  gd.levels = {LevelData{1, 0, 1}};
  gd.adsConfig.retryAdSeq = {2};
  gd.dataConfigs = {DataConfig{}};
  // Whatever Init puts into levelDict, that name must not appear among the written ones, whereas
  // maxRetryAdSeqId is stored and comes last.
  gd.Init();
  EXPECT_EQ(
      memberNames(writeRecord(gd, JsonWriter::Style::Compact)),
      (std::vector<std::string>{"levels", "id", "showAd", "dataId", "adsConfig", "masterSwitch", "retryAdSeq",
                                "retryAdPeriod", "noNextLevelAdsDays", "nextLevelSafeDuration", "dataConfigs",
                                "id", "sceneId", "hint", "adapter", "showFail", "maxRetryAdSeqId"}));
}

TEST(CatalogueWrite, EnumsAreIntegersAndTheIndentedFormIsTwoSpacesALevel) {
  GameLevelData gld;
  SceneData scene;
  scene.id = 3;
  // The empty lists are there to show that they stay on one line as [] in the indented form.
  scene.eventPoints = {EventPoint{{0, 0, 0},
                                  0.4f,
                                  0,
                                  MonitorType::Cube,
                                  {TiggerEvent{ItemType::Sun, AttributeType::None, 0, 0, false, {}, {}}}}};
  gld.sceneData = {scene};
  // Compares the complete text, including the line break at its end. Whole floats appear without a
  // decimal point, 0.4f as 0.4, and the enums Cube and Sun as 1.
  EXPECT_EQ(writeRecord(gld), R"({
  "sceneData": [
    {
      "id": 3,
      "type": 0,
      "bgNames": [],
      "audioNames": [],
      "answer": {
        "eventPointIndex": 0,
        "eventIndex": 0
      },
      "controlItems": [],
      "sceneItems": [],
      "eventPoints": [
        {
          "pos": {
            "x": 0,
            "y": 0,
            "z": 0
          },
          "raidusX": 0.4,
          "raidusZ": 0,
          "monitor": 1,
          "tiggerEvents": [
            {
              "ctrlItemType": 1,
              "attribute": 0,
              "eventBgIndex": 0,
              "resultDelay": 0,
              "isDeath": false,
              "animaList": [],
              "audioList": []
            }
          ]
        }
      ]
    }
  ]
}
)");
}

TEST(CatalogueWrite, RoundTripIsEqualFieldByFieldWithFloatsBitExact) {
  GameLevelData gld = oneOfEach();
  SceneData& s = gld.sceneData[0];
  s.id = std::numeric_limits<int>::min();
  s.answer.eventIndex = std::numeric_limits<int>::max();
  // Covers characters JSON must escape, namely the quote, the backslash and control characters
  // below 0x20, and also text beyond ASCII and an empty string.
  s.bgNames = {"quote \" back\\slash", "new\nline\ttab\x01\x1f", "ünï 数据 \u2028 😀", ""};
  s.sceneItems[0].pos = {0.1f, 1e-7f, 123456.789f};
  // Minus zero equals zero under ==, so only the bit comparison notices a lost sign. The largest
  // float must not be rounded up in the text, or reading it would go out of range.
  s.controlItems[0].pos = {-0.0f, 3.4e38f, std::numeric_limits<float>::max()};
  EventPoint& p = s.eventPoints[0];
  p.raidusX = 0.4f;
  // The smallest positive float there is, a subnormal, which a reader that flushes such values to
  // zero would lose.
  p.raidusZ = std::numeric_limits<float>::denorm_min();
  p.tiggerEvents[0].resultDelay = -std::numeric_limits<float>::min();
  // A float has 24 bits of precision, so 2^24 + 1 cannot be held and the literal itself becomes
  // 16777216. That is the value which must come back.
  p.tiggerEvents[0].animaList[0].delay = 16777217.0f;

  for (const auto style : {JsonWriter::Style::Indented, JsonWriter::Style::Compact}) {
    const std::string text = writeRecord(gld, style);
    const GameLevelData back = readScenes(text);
    EXPECT_EQ(back, gld);
    expectSameBits(gld, back);
    EXPECT_NE(text.find("0.4"), std::string::npos);
    // This is 0.4f widened to a double and printed in full. Finding it would mean the writer did
    // not pick the shortest digits for a float.
    EXPECT_EQ(text.find("0.4000000059604645"), std::string::npos)
        << "floats are written as floats, not doubles";
  }

  GameData gd;
  gd.levels = {LevelData{-1, 2, 3}, LevelData{4, 5, 6}};
  // The sequence is out of order on purpose of the comparison: its elements must return in the
  // same places.
  gd.adsConfig = AdsConfig{1, {3, 7, 5}, 2, 3, 4};
  gd.dataConfigs = {DataConfig{1, 2, "提示 \"hint\"", 1, 0}};
  // The largest entry of retryAdSeq is 7, so the 9 returns only if the stored value is read and
  // not worked out from the list.
  gd.maxRetryAdSeqId = 9;
  EXPECT_EQ(readLevels(writeRecord(gd)), gd);
}

TEST(CatalogueWrite, EveryFloatSampledAcrossTheRangeReadsBackBitExact) {
  TiggerEvent event;
  for (std::uint64_t i = 0; i < (1u << 14); ++i) {
    // The step is 2^18 + 3, and 2^14 steps of about that size cross the 32-bit range once. The
    // last sum is 4294759762, still below 2^32, so the cast drops nothing. Adding i / 3 varies the
    // low bits further.
    const auto bits = static_cast<std::uint32_t>(i * 262147u + i / 3);
    const float f = std::bit_cast<float>(bits);
    // Patterns that are infinities or NaNs are left out, since JSON has no number for them.
    if (std::isfinite(f)) event.animaList.push_back(Anima{0, 0, f});
  }
  GameLevelData gld;
  // All samples sit in one event as delays, so a single write and read covers them.
  gld.sceneData = {SceneData{}};
  gld.sceneData[0].eventPoints = {EventPoint{}};
  gld.sceneData[0].eventPoints[0].tiggerEvents = {event};
  expectSameBits(gld, readScenes(writeRecord(gld, JsonWriter::Style::Compact)));
}

TEST(CatalogueWrite, ValuesJsonCannotHoldAreWrittenSafely) {
  GameLevelData gld;
  SceneData scene;
  // The byte 0xFF occurs nowhere in valid UTF-8. It must come back as U+FFFD, the replacement
  // character, with the text around it kept.
  scene.bgNames = {"bad \xFF byte"};
  scene.eventPoints = {
      EventPoint{{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()},
                 1,
                 1,
                 MonitorType::Sphere,
                 {}}};
  gld.sceneData = {scene};
  // Writing must not throw for such values, and its output must still parse. NaN and both
  // infinities are expected back as 0.
  const GameLevelData back = readScenes(writeRecord(gld));
  EXPECT_EQ(back.sceneData[0].eventPoints[0].pos, (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(back.sceneData[0].bgNames[0], "bad \uFFFD byte");
}

}  // namespace
}  // namespace game
