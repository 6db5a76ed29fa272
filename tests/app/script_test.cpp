/*
 * Pins down the script language of the headless mode: which lines parse into which commands, and
 * how faulty ones are reported. Two parameterised tables hold the accepted and the refused lines,
 * each run through app::parseScript by one test body. The remaining tests cover what a single line
 * cannot show, such as line numbering, the expansion of a drag, and app::loadScript with its byte
 * order mark and size limits. Errors arrive as ScriptError, whose text starts with the file and,
 * where one is to blame, the line.
 */
#include "app/script.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <variant>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using app::KeyCommand;
using app::PointerCommand;
using app::ScreenshotCommand;
using app::ScriptAction;
using app::ScriptError;
using app::TapCommand;
using app::TouchCommand;
using app::WaitCommand;
using app::WheelCommand;
using engine::Key;
using engine::TouchPhase;

namespace {

struct Good {
  const char* line;
  // The whole variant is compared, so both the kind of command and its values have to match.
  ScriptAction action;
};

class GoodLine : public ::testing::TestWithParam<Good> {};

TEST_P(GoodLine, ReadsAsItsCommand) {
  const auto script = app::parseScript(GetParam().line, "s.txt");
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_EQ(script.commands[0].line, 1);
  EXPECT_TRUE(script.commands[0].action == GetParam().action) << GetParam().line;
}

// A point is written as a world flag and its coordinates. Seconds become frames at 60 a second:
// 0.5 gives 30, and 0.001, which is 0.06 of a frame, still gives 1, while 0 stays 0. Key names
// ignore case and "Enter" means Return. A # after a space starts a comment, but the one inside
// "Item#2" belongs to the path, and paths and file names may contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Script, GoodLine,
    ::testing::Values(
        Good{"press 540 960", PointerCommand{PointerCommand::Action::Press, {false, {540, 960}}}},
        Good{"  move\t10.5  -3 ", PointerCommand{PointerCommand::Action::Move, {false, {10.5f, -3}}}},
        Good{"release world 1.5 -2", PointerCommand{PointerCommand::Action::Release, {true, {1.5f, -2}}}},
        Good{"press 1e2 0  # a comment", PointerCommand{PointerCommand::Action::Press, {false, {100, 0}}}},
        Good{"wheel 1 540 960", WheelCommand{1, {false, {540, 960}}}},
        Good{"wheel -2.5 world 1.5 -2", WheelCommand{-2.5f, {true, {1.5f, -2}}}},
        Good{"touch begin 0 10 20", TouchCommand{TouchPhase::Began, 0, {false, {10, 20}}}},
        Good{"touch move 3 world 0 -2", TouchCommand{TouchPhase::Moved, 3, {true, {0, -2}}}},
        Good{"touch stationary 1 5 5", TouchCommand{TouchPhase::Stationary, 1, {false, {5, 5}}}},
        Good{"touch end 1 5 5", TouchCommand{TouchPhase::Ended, 1, {false, {5, 5}}}},
        Good{"touch cancel 2 5 5", TouchCommand{TouchPhase::Canceled, 2, {false, {5, 5}}}},
        Good{"key down A", KeyCommand{true, Key::A}}, Good{"key up escape", KeyCommand{false, Key::Escape}},
        Good{"key down 7", KeyCommand{true, Key::Num7}}, Good{"key down F12", KeyCommand{true, Key::F12}},
        Good{"key up Enter", KeyCommand{false, Key::Return}},
        Good{"tap Canvas/PlayUI/PlayPanel/TipBtn", TapCommand{"Canvas/PlayUI/PlayPanel/TipBtn"}},
        Good{"tap Main Camera/Lens  # names may hold spaces", TapCommand{"Main Camera/Lens"}},
        Good{"tap Canvas/Item#2", TapCommand{"Canvas/Item#2"}}, Good{"wait 30f", WaitCommand{30}},
        Good{"wait 0f", WaitCommand{0}}, Good{"wait 1", WaitCommand{60}}, Good{"wait 0.5", WaitCommand{30}},
        Good{"wait 0.001", WaitCommand{1}}, Good{"wait 0", WaitCommand{0}},
        Good{"screenshot shots/start panel.png  # the rest of the line",
             ScreenshotCommand{"shots/start panel.png"}}));

struct Bad {
  const char* line;
  const char* message;  // a part of the error after "s.txt:2: "
};

class BadLine : public ::testing::TestWithParam<Bad> {};

TEST_P(BadLine, NamesTheFileTheLineAndTheProblem) {
  // The bad line comes second, after a comment, so the number is counted over every line.
  const std::string text = std::string("# first\n") + GetParam().line + "\nwait 1f\n";
  try {
    app::parseScript(text, "s.txt");
    // Reached only when nothing was thrown. It records the failure without throwing, so the
    // handler below does not run for it.
    ADD_FAILURE() << "accepted: " << GetParam().line;
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.file(), "s.txt");
    EXPECT_THAT(e.what(), ::testing::StartsWith("s.txt:2: "));
    EXPECT_THAT(e.what(), ::testing::HasSubstr(GetParam().message));
  }
}

// Commands are case-sensitive, unlike key names, hence the refusal of "Press". Numbers must be
// finite, so nan, inf and the overflowing 1e400 are all rejected. A trailing f asks for whole
// frames, which rules out 1.5f. The frame limit holds for seconds as well: 1e9 seconds would be
// 6e10 frames, far over 10000000. A drag needs exactly two points, so one number too few or too
// many is an error.
INSTANTIATE_TEST_SUITE_P(
    Script, BadLine,
    ::testing::Values(
        Bad{"jump 1 2", "unknown command \"jump\""}, Bad{"Press 1 2", "unknown command \"Press\""},
        Bad{"press 1", "expected `press X Y` or `press world X Y`"},
        Bad{"press 1 2 3", "expected `press X Y`"}, Bad{"move x 2", "\"x\" is not a number"},
        Bad{"release 1 nan", "\"nan\" is not a number"}, Bad{"press 1 inf", "\"inf\" is not a number"},
        Bad{"press 1e400 0", "\"1e400\" is not a number"}, Bad{"press 1,5 0", "\"1,5\" is not a number"},
        Bad{"press world 1", "expected `press X Y` or `press world X Y`"},
        Bad{"wheel", "expected `wheel STEPS X Y`"}, Bad{"wheel up 1 2", "\"up\" is not a number of wheel"},
        Bad{"wheel 1 2", "expected `wheel STEPS X Y`"},
        Bad{"touch", "expected `touch begin|move|stationary|end|cancel ID X Y`"},
        Bad{"touch hover 0 1 1", "unknown touch phase \"hover\""},
        Bad{"touch begin -1 1 1", "the finger id \"-1\" is not a whole number"},
        Bad{"touch begin one 1 1", "the finger id \"one\""},
        Bad{"touch begin 0 1", "expected `touch begin ID X Y`"},
        Bad{"key press A", "expected `key down NAME` or `key up NAME`"},
        Bad{"key down", "expected `key down NAME`"}, Bad{"key down Hyper", "unknown key \"Hyper\""},
        Bad{"tap", "expected `tap PATH`"}, Bad{"tap   # nothing but a comment", "expected `tap PATH`"},
        Bad{"screenshot", "expected `screenshot FILE`"},
        Bad{"wait", "expected `wait SECONDS` or `wait FRAMESf`"}, Bad{"wait 1 2", "expected `wait SECONDS`"},
        Bad{"wait -1", "\"-1\" is not a number of seconds"},
        Bad{"wait soon", "\"soon\" is not a number of seconds"},
        Bad{"wait 1.5f", "\"1.5f\" is not a whole number of frames"},
        Bad{"wait -3f", "\"-3f\" is not a whole number of frames"},
        Bad{"wait 99999999f", "is not a whole number of frames from 0 to 10000000"},
        Bad{"wait 1e9", "longer than 10000000 frames"}, Bad{"drag 1 2", "expected `drag FROM TO`"},
        Bad{"drag world 1 2 3", "expected `drag FROM TO`"}, Bad{"drag 1 2 3 4 5", "expected `drag FROM TO`"},
        Bad{"drag 1 x world 3 4", "\"x\" is not a number"}));

TEST(Script, KeepsLineNumbersTextAndOrderOverBlankAndCommentLines) {
  const auto script = app::parseScript("\n# setup\nwait 2f\n\n  press 1 2   # down\r\nwait 1f", "s.txt");
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[1].line, 5);
  EXPECT_EQ(script.commands[1].text, "press 1 2");
  EXPECT_EQ(script.commands[2].line, 6);
  EXPECT_TRUE(app::parseScript("", "s.txt").commands.empty());
}

// A drag is the six lines it stands for, press, move and release a frame apart, each on the drag's line, with
// each point taken as its own command takes it (a world point through the camera of its own frame).
TEST(Script, ADragIsItsSixStepsOnItsLine) {
  const std::string steps =
      "press world -3.5 4.5\nwait 1f\nmove 540 960\nwait 1f\nrelease 540 960\nwait 1f\n";
  const auto longhand = app::parseScript(steps, "s.txt");
  // The second spelling adds spaces and a comment, and must still give the same command texts as
  // the longhand.
  for (const char* line : {"drag world -3.5 4.5 540 960", "drag  world -3.5 4.5   540 960  # the sun"}) {
    const auto script = app::parseScript(std::string("wait 2f\n") + line, "s.txt");
    // One wait plus the six steps. This has to be an ASSERT, as the loop below indexes up to
    // commands[6]; its i + 1 skips the wait.
    ASSERT_EQ(script.commands.size(), 7u) << line;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(script.commands[i + 1].line, 2);
      EXPECT_EQ(script.commands[i + 1].text, longhand.commands[i].text);
      EXPECT_EQ(script.commands[i + 1].action, longhand.commands[i].action) << longhand.commands[i].text;
    }
  }
}

TEST(Script, AFileThatCannotBeOpenedIsNamed) {
  try {
    app::loadScript("/nonexistent/mishap/script.txt");
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    // No line number follows the path, because no line was ever read.
    EXPECT_STREQ(e.what(), "/nonexistent/mishap/script.txt: cannot open the script");
  }
}

TEST(Script, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mishap-bom-" + std::to_string(::getpid()) + ".txt");
  // The hex escape ends only because "w" is not a hex digit. A first command starting with a
  // letter from a to f, such as "drag", would be swallowed into the escape unless the literal were
  // split.
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBFwait 2f\npress 1 2\n";
  const auto script = app::loadScript(file);
  // Removed before the assertions, so a failing one does not leave the file behind.
  std::filesystem::remove(file);
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[0].text, "wait 2f");
  EXPECT_EQ(script.commands[1].line, 2);
}

TEST(Script, AScriptOrALineBeyondItsLimitIsRefusedNamingTheFile) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("mishap-huge-" + std::to_string(::getpid()) + ".txt");
  std::string atTheLimit;
  // Each line is 8 bytes, so 4 MiB takes 524288 of them. Short lines keep the text clear of the
  // limit on a single line, and the resize below would pad with spaces if the limit were no
  // multiple of 8.
  while (atTheLimit.size() + 8 <= app::kMaxScriptBytes)
    atTheLimit += "wait 0f\n";
  atTheLimit.resize(app::kMaxScriptBytes, ' ');
  struct Case {
    std::string path, text, message;  // no message: read
  };
  // One byte over the limit. Dropping a character with substr(1) gives a line exactly at the
  // limit, which is accepted. It is made of # signs, so the limit is shown to hold for comments
  // too.
  const std::string longLine(app::kMaxScriptLineBytes + 1, '#');
  for (const Case& c :
       {Case{file.string(), atTheLimit, ""},
        Case{file.string(), atTheLimit + "\n", file.string() + ": the script is larger than 4 MiB"},
        Case{"/dev/zero", "", "/dev/zero: the script is larger than 4 MiB"},
        Case{file.string(), "wait 1f\n" + longLine.substr(1) + "\n", ""},
        Case{file.string(), "wait 1f\n" + longLine + "\nwait 1f\n",
             file.string() + ":2: the line is longer than 4096 bytes"}}) {
    SCOPED_TRACE(c.path + ", " + std::to_string(c.text.size()) + " bytes");
    // The device is never written to. Reading it never reaches an end, so that case can only
    // finish if the loader stops by the number of bytes it has read.
    if (c.path == file.string()) std::ofstream(file, std::ios::binary) << c.text;
    try {
      app::loadScript(c.path);
      // Reached only when the script was accepted, which is right just for the cases without a
      // message.
      EXPECT_EQ(c.message, "");
    } catch (const ScriptError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(c.message));
      // Needed beside the check above, since every text starts with the empty string and an
      // unexpected error would otherwise pass.
      EXPECT_NE(c.message, "");
    }
  }
  std::filesystem::remove(file);
}

TEST(Script, KeyNamesGoBothWays) {
  // Walks the enum by number from A up to, but not including, Count, so a key added in between is
  // covered without a change here. Two keys sharing a name would fail, as the name can lead back
  // to only one of them.
  for (int k = static_cast<int>(Key::A); k < static_cast<int>(Key::Count); ++k) {
    const auto key = static_cast<Key>(k);
    EXPECT_EQ(app::keyFromName(app::keyName(key)), key) << app::keyName(key);
  }
  EXPECT_EQ(app::keyFromName("Unknown"), Key::Unknown);
}

}  // namespace
