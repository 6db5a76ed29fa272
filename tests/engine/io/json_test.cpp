#include "engine/io/json.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/io/data_error.h"

namespace engine {
namespace {

TEST(ParseJson, ReadsValidText) {
  const auto json = parseJson(R"({"name": "厨房", "sizes": [1, 2]})", "Levels/kitchen");
  EXPECT_EQ(json.at("name").get<std::string>(), "厨房");
  EXPECT_EQ(json.at("sizes").size(), 2u);
}

TEST(ParseJson, SyntaxErrorNamesFileLineAndColumn) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t line, column;
  };
  const Case cases[] = {
      {"missing comma on line 3",
       "{\n"
       "  \"name\": \"kitchen\",\n"
       "  \"layers\": [1, 2 3],\n"
       "  \"width\": 4\n"
       "}\n",
       3, 19},
      // Columns count characters: the Chinese text before the fault is 8 characters but 24 bytes.
      {"missing comma after Chinese text",
       "{\n"
       "  \"名字\": \"小明\",\n"
       "  \"说明\": \"无法触发事件\" 5\n"
       "}\n",
       3, 18},
      {"fault at the start of a line", "{\"a\": 1}\n]", 2, 1},
      {"empty text", "", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseJson(c.text, "Levels/kitchen");
      ADD_FAILURE() << "expected a DataError";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "Levels/kitchen");
      EXPECT_EQ(e.member(), "");
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("Levels/kitchen: ", 0), 0u) << what;
      const std::string at = "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ":";
      EXPECT_NE(what.find(at), std::string::npos) << what;
    }
  }
}

// Objects and lists nested kMaxJsonDepth deep are read; one more level is refused naming the file, however
// the nesting is made and however deep it goes on.
TEST(ParseJson, NestingDeeperThanTheLimitIsRefused) {
  const auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i)
      text += open;
    if (open.back() == ':') text += "1";
    for (int i = 0; i < depth; ++i)
      text += close;
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
    bool refused;
  };
  const Case cases[] = {
      {"lists at the limit", nested(kMaxJsonDepth, "[", "]"), false},
      {"objects at the limit", nested(kMaxJsonDepth - 1, "{\"a\":", "}").insert(0, "[") + "]", false},
      {"lists one past the limit", nested(kMaxJsonDepth + 1, "[", "]"), true},
      {"objects and lists one past the limit", nested((kMaxJsonDepth + 1) / 2 + 1, "[{\"a\":", "}]"), true},
      {"a thousand levels inside a member", "{\"levels\": " + nested(1003, "[", "]") + "}", true},
      {"an unclosed deep text", nested(100000, "[", ""), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.refused) {
      EXPECT_NO_THROW(parseJson(c.text, "game_data"));
      continue;
    }
    try {
      parseJson(c.text, "game_data");
      ADD_FAILURE() << "expected a DataError";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "game_data");
      EXPECT_NE(std::string(e.what()).find("nest deeper than 64 levels"), std::string::npos) << e.what();
    }
  }
}

TEST(PositionOf, CountsLinesAndUtf8Characters) {
  struct Case {
    std::string text;
    std::size_t offset, line, column;
  };
  // Offsets are bytes; "名字x" is two 3-byte characters and a letter. The line break itself still belongs
  // to its line, and an offset past the end gives the end of the text.
  const Case cases[] = {
      {"", 0, 1, 1},       {"abc", 0, 1, 1},    {"abc", 2, 1, 3},
      {"ab\ncd", 2, 1, 3}, {"ab\ncd", 3, 2, 1}, {"名字x", 3, 1, 2},
      {"名字x", 6, 1, 3},  {"名字x", 99, 1, 4}, {"a\n小明\nb", 9, 3, 1},
  };
  for (const Case& c : cases) {
    const TextPosition p = positionOf(c.text, c.offset);
    EXPECT_EQ(p.line, c.line) << '"' << c.text << "\" at " << c.offset;
    EXPECT_EQ(p.column, c.column) << '"' << c.text << "\" at " << c.offset;
  }
}

}  // namespace
}  // namespace engine
