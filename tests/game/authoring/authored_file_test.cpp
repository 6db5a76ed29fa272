/*
 * Checks that AuthoredFile edits a scene file as text, replacing or inserting just the characters
 * of one value and leaving layout and line breaks alone. An object is addressed by two indices:
 * the group among the root's children, then the child in that group, so {1, 0} is Point0 under
 * EventPoints. Edits go to the text in memory, which save writes out; an edit that cannot be made
 * throws DataError and leaves the text unchanged.
 */
#include "game/authoring/authored_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/data_error.h"

namespace {

using game::AuthoredFile;

// The layout of the shipped authored scenes (nlohmann's indented form), with a template object that keeps
// its template's position and a marker written on one line.
constexpr const char* kScene = R"({
  "objects": [
    {
      "name": "Scene9",
      "components": [
        {
          "component": "LevelSceneData",
          "id": 9
        }
      ],
      "children": [
        {
          "name": "ControlItems",
          "children": [
            {
              "template": "ControlPrefabs/Sun",
              "position": [
                -3.5,
                4.5
              ]
            }
          ]
        },
        {
          "name": "EventPoints",
          "children": [
            {"name": "Point0", "template": "point", "position": [1, 2],
             "components": [{"component": "SetEventPoint", "raidusX": 1.8, "tiggerEvents": []}]},
            {"name": "Point1", "template": "point", "components": [{"component": "SetEventPoint"}]}
          ]
        },
        {
          "name": "SceneItems",
          "children": [
            {
              "template": "ItemPrefabs/Snowman"
            }
          ]
        }
      ]
    }
  ]
}
)";

// Replaces the first match only, so the search text must be unique up to the intended place. A
// missing match fails the test instead of quietly expecting unchanged text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(AuthoredFile, EditsChangeOnlyTheirNumbers) {
  struct Case {
    const char* what;
    void (*edit)(AuthoredFile&);
    std::string expected;
  };
  const std::string s = kScene;
  const Case cases[] = {
      {"no edit", [](AuthoredFile&) {}, s},
      {"the same values again",
       [](AuthoredFile& f) {
         // These must leave the text untouched although 1.8f widened to double is about
         // 1.79999995, so a comparison with the written 1.8 in double precision would see a
         // change.
         f.setPosition({0, 0}, {-3.5f, 4.5f});
         f.setComponentNumber({1, 0}, "SetEventPoint", "raidusX", 1.8f);
       },
       s},
      {"x and y of a list over lines",
       [](AuthoredFile& f) {
         // The expected text is found with the comma after -3.5 and the line break after 4.5,
         // which tie each replacement to its own line of the list.
         f.setPosition({0, 0}, {-1.25f, 0.1f});
       },
       replaced(replaced(s, "-3.5,", "-1.25,"), "4.5\n", "0.1\n")},
      {"y alone",
       [](AuthoredFile& f) {
         // The x given equals the one written, so its characters stay and only 2 becomes -5.5.
         f.setPosition({1, 0}, {1, -5.5f});
       },
       replaced(s, "[1, 2]", "[1, -5.5]")},
      {"a radius",
       [](AuthoredFile& f) {
         f.setComponentNumber({1, 0}, "SetEventPoint", "raidusX", 2.2f);
       },
       replaced(s, "\"raidusX\": 1.8", "\"raidusX\": 2.2")},
      {"a radius not written yet",
       [](AuthoredFile& f) {
         // Point1's component has no radius, so the member is added after the last one, in the
         // same one-line style.
         f.setComponentNumber({1, 1}, "SetEventPoint", "raidusX", 0.9f);
       },
       replaced(s, "{\"component\": \"SetEventPoint\"}",
                "{\"component\": \"SetEventPoint\", \"raidusX\": 0.9}")},
      {"a position not written yet, on its own line",
       [](AuthoredFile& f) {
         // The new member takes its neighbour's indentation of 14 spaces, while its list stays on
         // one line.
         f.setPosition({2, 0}, {-1.5f, -5});
       },
       replaced(s, "\"template\": \"ItemPrefabs/Snowman\"",
                "\"template\": \"ItemPrefabs/Snowman\",\n              \"position\": [-1.5, -5]")},
      {"a position not written yet, on one line",
       [](AuthoredFile& f) {
         // The position goes right after the template and before the components, not at the end of
         // the object.
         f.setPosition({1, 1}, {0.5f, 0});
       },
       replaced(s, "\"template\": \"point\", \"components\"",
                "\"template\": \"point\", \"position\": [0.5, 0], \"components\"")},
  };
  for (const Case& c : cases) {
    // A fresh file for each case keeps one edit from showing up in the next expectation.
    AuthoredFile file("Scene9.json", kScene);
    c.edit(file);
    EXPECT_EQ(file.text(), c.expected) << c.what;
    // What was written reads back.
    EXPECT_NO_THROW(AuthoredFile("again.json", file.text())) << c.what;
  }
}

TEST(AuthoredFile, NumbersAreWrittenShortAndReadBackTheSame) {
  for (float v : {0.0f, -0.0f, 1.0f, -3.5f, 0.1f, 1.8f, 2.2f, 123.45f, -0.05f}) {
    const std::string text = AuthoredFile::formatNumber(v);
    // The short text must parse to the very same float. Negative zero passes as "0" because the
    // two zeros compare equal.
    EXPECT_EQ(std::stof(text), v) << text;
    EXPECT_EQ(text.find('e'), std::string::npos) << text;
  }
  EXPECT_EQ(AuthoredFile::formatNumber(-0.0f), "0");
  EXPECT_EQ(AuthoredFile::formatNumber(2.0f), "2");
}

TEST(AuthoredFile, RefusesWhatItCannotWriteNamingTheMember) {
  AuthoredFile file("Scene9.json", kScene);
  try {
    // EventPoints has two children, so index 5 is past the end. The message names the list that
    // lacks the child, by its path from the root.
    file.setPosition({1, 5}, {0, 0});
    ADD_FAILURE() << "a child that is not there";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("Scene9.json: objects[0].children[1].children"), std::string::npos)
        << e.what();
  }
  // Child {0, 0} is the sun, which carries no SetEventPoint to write into.
  EXPECT_THROW(file.setComponentNumber({0, 0}, "SetEventPoint", "raidusX", 1), engine::DataError);
  EXPECT_EQ(file.text(), kScene);
  EXPECT_THROW(AuthoredFile("broken.json", "{\"objects\": [}"), engine::DataError);
}

TEST(AuthoredFile, SavesTheTextAsItIs) {
  const auto dir = std::filesystem::temp_directory_path() / "mishap-authored-file-save";
  // A run that was cut short may have left the folder behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto path = dir / "Scene9.json";
  // The unnamed stream closes at the end of this statement, so the text is on disk before
  // AuthoredFile reads it. Binary mode keeps line ends from being translated.
  std::ofstream(path, std::ios::binary) << kScene;
  AuthoredFile file(path);
  file.save();
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kScene);
  std::filesystem::remove_all(dir);
}

}  // namespace
