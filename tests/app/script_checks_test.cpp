/*
 * Tests the conditions a script can state about the running game. Condition text is first parsed
 * alone into a subject, a target and expected values; the Looking fixture then evaluates such
 * conditions against a small scene and a made-up trace. Last, whole scripts run headless, and
 * their trace, error output and exit code are read back. The settings a run starts from, stored
 * preferences and a fixed date, are tested in between, and the scripted runs rely on both for
 * repeatable results.
 */
#include "app/script_checks.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/script.h"
#include "app/start_settings.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "run_support.h"

using ::testing::HasSubstr;

namespace {

// Takes the condition alone, without the expect or wait until that leads a script line. Splitting
// comes first because the parser works on words: it is the split that keeps "Level 5" together and
// passes on that it was quoted.
app::Check check(const std::string& text) {
  return app::parseCheck(app::splitCheckWords(text));
}

TEST(Check, ReadsTheConditionsAsTestersWriteThem) {
  const app::Check text = check("Canvas/PlayUI/PlayPanel/Level text \"Level 5\"");
  EXPECT_EQ(text.subject, app::Check::Subject::Object);
  EXPECT_EQ(text.target, "Canvas/PlayUI/PlayPanel/Level");
  EXPECT_EQ(text.property, "text");
  EXPECT_EQ(text.text, "Level 5");

  const app::Check position = check("Main Camera position world -3.5 4.5 within 0.01");
  EXPECT_EQ(position.target, "Main Camera") << "a path runs up to the first property word";
  EXPECT_EQ(position.numbers, (std::vector<double>{-3.5, 4.5}));
  EXPECT_DOUBLE_EQ(position.within, 0.01);

  // Quotes mark the end of a path without a search for a property word, and they are not part of
  // the target.
  const app::Check quotedPath = check("\"Big text\" active self");
  EXPECT_EQ(quotedPath.target, "Big text");
  EXPECT_TRUE(quotedPath.self);

  // The quoted flag has to survive parsing because it changes the comparison later: a quoted "6"
  // does not match a preference stored as the int 6.
  const app::Check pref = check("pref first_login_time \"-85\"");
  EXPECT_EQ(pref.subject, app::Check::Subject::Pref);
  EXPECT_TRUE(pref.quoted);
  EXPECT_EQ(pref.text, "-85");

  const app::Check sound = check("sound AudioManager/BgSfx volume 0");
  EXPECT_EQ(sound.subject, app::Check::Subject::Sound);
  EXPECT_EQ(sound.target, "AudioManager/BgSfx");
  EXPECT_EQ(sound.numbers, (std::vector<double>{0}));

  // Each value takes its JSON type from its spelling: false is a boolean, 1 a number, "Rain" a
  // string. The number is held as 1.0, which nlohmann compares equal to an integer 1 in a trace
  // line.
  const app::Check trace = check("no trace drop resolved false scene 1 attribute \"Rain\"");
  EXPECT_TRUE(trace.negated);
  EXPECT_EQ(trace.target, "drop");
  EXPECT_EQ(trace.fields, (std::vector<std::pair<std::string, nlohmann::json>>{
                              {"resolved", false}, {"scene", 1.0}, {"attribute", "Rain"}}));
  // The word count is not a field name here; it sets how many matching lines are asked for.
  EXPECT_EQ(check("trace sdk_event event level_started count 2").count, 2);
}

TEST(Check, ABadConditionSaysWhatIsWrongWithTheLine) {
  struct Bad {
    const char* line;
    const char* message;
  };
  for (const Bad& b :
       {Bad{"expect Sun position world 1", "expected Y"},
        Bad{"expect Sun scale big", "\"big\" is not a number"},
        Bad{"expect Sun sideways", "expected what to check of the object"},
        Bad{"expect phase Playing", "\"Playing\" is not a phase"},
        Bad{"expect Sun text \"open", "no closing \""}, Bad{"expect money 5 within -1", "cannot be negative"},
        Bad{"expect sound AudioManager loud", "what to check of the source at \"AudioManager loud\""},
        Bad{"expect Sun active at once", "unexpected \"at\""}, Bad{"expect", "expected a condition"},
        Bad{"wait until phase Start timeout soon", "\"soon\" is not a number of seconds"}}) {
    try {
      app::parseScript(std::string("wait 1f\n") + b.line, "s.txt");
      // Reached only when nothing was thrown; without it a bad line that is accepted would pass
      // unnoticed.
      ADD_FAILURE() << b.line << " was read";
    } catch (const app::ScriptError& e) {
      EXPECT_EQ(e.line(), 2) << b.line;
      EXPECT_THAT(e.what(), HasSubstr(b.message)) << b.line;
    }
  }
}

TEST(Check, AQuotedHashIsTextNotAComment) {
  // The first two # stand inside the quotes and stay in the text; the third comes after the
  // closing quote and starts the comment.
  const auto script = app::parseScript("expect Tip text \"#1 # not a comment\"  # a comment", "s.txt");
  const auto& expect = std::get<app::ExpectCommand>(script.commands.at(0).action);
  EXPECT_EQ(expect.check.text, "#1 # not a comment");
}

// A small scene: a sprite, a hidden child, and a text widget in a fading group on a canvas.
class Looking : public ::testing::Test {
 protected:
  // Built anew for each test, so a test may change the world or its preferences without affecting
  // the next. The expected strings in the tests below depend on these exact numbers and names.
  Looking() {
    engine::WorldOptions options;
    options.logToStderr = false;
    runner = std::make_unique<engine::HeadlessRunner>(options);
    engine::World& w = runner->world();
    engine::SceneObject& sun = w.createObject("Sun");
    sun.setPosition({-3.5f, 4.5f, 0});
    sun.setLocalScale({1.2f, 1.2f, 1});
    // Just under a full turn, so that a check for -0.5 has to match across the wrap: 359.5 - 360 =
    // -0.5.
    sun.setRotation(359.5f);
    sun.addComponent<engine::SpriteRenderer>().color.a = 0.5f;
    w.createObject("Rays", &sun).setActive(false);
    engine::SceneObject& canvas = w.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& panel = w.createObject("Panel", &canvas);
    panel.addComponent<engine::Widget>();
    // The label sets no alpha of its own, so the 0.5 that the checks find on it has to come from
    // this group on its parent.
    panel.addComponent<engine::CanvasGroup>().alpha = 0.5f;
    engine::SceneObject& label = w.createObject("Label", &panel);
    auto& widget = label.addComponent<engine::Widget>();
    // The expected rect 440 910 200 100 follows from this size: its centre is 440 + 200 / 2 = 540
    // and 910 + 100 / 2 = 960.
    widget.size = {200, 100};
    label.addComponent<engine::Text>().text = "Level 5";
    // Hides the label through its parent only. The label is then inactive in the scene but still
    // active self, the difference the checks must report.
    panel.setActive(false);
    runner->step();
  }
  // Judges the condition against the world as it stands, without stepping it. The trace is empty
  // unless given, which suits conditions on objects and preferences.
  app::CheckOutcome look(const std::string& text, const std::vector<nlohmann::json>& trace = {}) {
    return app::evaluate(check(text), runner->world(), trace);
  }
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Looking, EachValueIsComparedAndReportedInTheWordsOfTheCheck) {
  struct Case {
    const char* check;
    bool met;
    const char* actual;
  };
  // Only the second line has a point, so point 2 also tests that a line lacking the field is no
  // match.
  const std::vector<nlohmann::json> trace = {
      {{"kind", "drop"}, {"resolved", false}, {"x", 4.0}},
      {{"kind", "drop"}, {"resolved", true}, {"x", 1.5}, {"point", 2}},
  };
  // The actual value is written in the shape of the check: a scale given as one number is answered
  // with 1.2, one given as three with 1.2 1.2 1. Numbers match within a small default tolerance,
  // so 1.5004 meets a stored 1.5, while -3.4 does not meet -3.5. A missing object fails a check
  // with a reason instead of throwing. Trace lines print their keys in alphabetical order because
  // nlohmann sorts them.
  for (const Case& c : {
           Case{"Sun position world -3.5 4.5", true, "-3.5 4.5"},
           Case{"Sun position -3.49 4.5 within 0.01", true, "-3.5 4.5"},
           Case{"Sun position world -3.4 4.5", false, "-3.5 4.5"},
           Case{"Sun position world -3.5 4.5 1", false, "-3.5 4.5 0"},
           Case{"Sun scale 1.2", true, "1.2"},
           Case{"Sun scale 1", false, "1.2"},
           Case{"Sun scale 1.2 1.2 1", true, "1.2 1.2 1"},
           Case{"Sun rotation -0.5", true, "359.5"},
           Case{"Sun alpha 0.5", true, "0.5"},
           Case{"Sun active", true, "active"},
           Case{"Sun/Rays inactive", true, "inactive"},
           Case{"Rays active self", false, "inactive self"},
           Case{"Canvas/Panel/Label inactive", true, "inactive"},
           Case{"Canvas/Panel/Label active self", true, "active self"},
           Case{"Canvas/Panel/Label text \"Level 5\"", true, "\"Level 5\""},
           Case{"Label text \"Level 6\"", false, "\"Level 5\""},
           Case{"Canvas/Panel/Label alpha 0.5", true, "0.5"},
           Case{"Canvas/Panel/Label rect 440 910 200 100", true, "440 910 200 100"},
           Case{"Canvas/Panel/Label component Text", true, "components Widget, Text"},
           Case{"Sun component Button", false, "components SpriteRenderer"},
           Case{"Moon missing", true, "missing"},
           Case{"Moon active", false, "no object at \"Moon\""},
           Case{"Sun text \"hot\"", false, "no Text"},
           Case{"sound Sun playing", false, "no audio source at \"Sun\""},
           Case{"phase none", true, "none"},
           Case{"level 1", false, "none"},
           Case{"money 0", true, "0"},
           Case{"pref Level absent", true, "absent"},
           Case{"trace drop resolved true point 2", true,
                "{\"kind\":\"drop\",\"point\":2,\"resolved\":true,\"x\":1.5}"},
           Case{"trace drop resolved true point 1", false,
                "2 \"drop\" lines, none that matches; the last: "
                "{\"kind\":\"drop\",\"point\":2,\"resolved\":true,"
                "\"x\":1.5}"},
           Case{"trace drop x 1.5004", true, "{\"kind\":\"drop\",\"point\":2,\"resolved\":true,\"x\":1.5}"},
           Case{"no trace event_fired", true, "no such line"},
           Case{"trace drop count 2", true, "2 matching lines"},
           Case{"trace drop resolved false count 0", false, "1 matching lines"},
       }) {
    const app::CheckOutcome outcome = look(c.check, trace);
    EXPECT_EQ(outcome.met, c.met) << c.check << " (actual " << outcome.actual << ")";
    EXPECT_EQ(outcome.actual, c.actual) << c.check;
  }
}

TEST_F(Looking, PreferencesCompareAsTheStoreKeepsThem) {
  engine::PreferenceStore& prefs = runner->world().prefs();
  prefs.setInt("Level", 6);
  prefs.setFloat("Gain", 0.25f);
  prefs.setString("login_time", "-8584975396854775808");
  // The long number is stored as text and must be compared digit by digit. As doubles, the values
  // ending in 808 and 807 would be equal, since neighbouring doubles of that size lie 1024 apart,
  // and the check ending in 807 would wrongly hold.
  for (const auto& [text, met] : std::vector<std::pair<std::string, bool>>{
           {"pref Level 6", true},
           {"pref Level 6.0004", true},
           {"pref Level \"6\"", false},
           {"pref Gain 0.25", true},
           {"pref login_time -8584975396854775808", true},
           {"pref login_time \"-8584975396854775808\"", true},
           {"pref login_time -8584975396854775807", false},
           {"pref Level absent", false},
       })
    EXPECT_EQ(look(text).met, met) << text;
}

TEST_F(Looking, AStateLineHasEveryValueOfTheObject) {
  // Rays is listed among the children although it is inactive.
  const nlohmann::json sun = app::objectState(runner->world(), "Sun");
  EXPECT_EQ(sun["found"], true);
  EXPECT_EQ(sun["active"], true);
  EXPECT_EQ(sun["activeSelf"], true);
  EXPECT_EQ(sun["components"], nlohmann::json::array({"SpriteRenderer"}));
  EXPECT_EQ(sun["children"], nlohmann::json::array({"Rays"}));
  EXPECT_FLOAT_EQ(sun["position"][0].get<float>(), -3.5f);
  EXPECT_FLOAT_EQ(sun["scale"][0].get<float>(), 1.2f);
  EXPECT_FLOAT_EQ(sun["alpha"].get<float>(), 0.5f);
  // Text and rect are reported for a hidden object too, so a state line can explain why something
  // is not on screen.
  const nlohmann::json label = app::objectState(runner->world(), "Canvas/Panel/Label");
  EXPECT_EQ(label["active"], false);
  EXPECT_EQ(label["text"], "Level 5");
  EXPECT_EQ(label["rect"], nlohmann::json::array({440.0, 910.0, 200.0, 100.0}));
  // Compares the whole object, so a missing path must give these two fields and nothing more.
  EXPECT_EQ(app::objectState(runner->world(), "Moon"), (nlohmann::json{{"path", "Moon"}, {"found", false}}));
}

TEST(StartSettings, PreferencesKeepTheKindTheValueReadsAs) {
  using Value = engine::PreferenceStore::Value;
  // The kind follows from the spelling: whole numbers become int, other numbers float, the rest
  // text. Quotes force text and are dropped, which keeps a long number intact. The JSON value
  // keeps its inner quotes because it does not start with one, and nothing after the = gives an
  // empty text.
  for (const auto& [text, value] : std::vector<std::pair<std::string, Value>>{
           {"Level=6", 6},
           {"Level=-2", -2},
           {"Gain=0.5", 0.5f},
           {"Gain=1e-1", 0.1f},
           {"name=Ann Lee", std::string("Ann Lee")},
           {"login_time=\"-8584975396854775808\"", std::string("-8584975396854775808")},
           {"data_center={\"keys\":[]}", std::string("{\"keys\":[]}")},
           {"empty=", std::string()},
       }) {
    const app::PrefSetting s = app::parsePrefSetting(text);
    EXPECT_EQ(s.key, text.substr(0, text.find('=')));
    EXPECT_EQ(s.value, value) << text;
  }
  // The = is required and the key may not be empty. A whole number beyond the int range is
  // refused, not turned into a float, which would lose digits.
  EXPECT_THROW(app::parsePrefSetting("Level"), std::invalid_argument);
  EXPECT_THROW(app::parsePrefSetting("=6"), std::invalid_argument);
  EXPECT_THROW(app::parsePrefSetting("login_time=-8584975396854775808"), std::invalid_argument)
      << "too big for an int: written in quotes it is a text";
}

TEST(StartSettings, TheFixedDateIsReadWithItsZone) {
  // 09:00 in a zone nine hours ahead is midnight universal time, stored as -8584975396854775808.
  EXPECT_EQ(app::parseNow("2024-01-01T09:00:00+09:00").toBinary(), -8584975396854775808);
  EXPECT_EQ(app::parseNow("2024-01-01T00:00:00Z").toBinary(), -8584975396854775808);
  EXPECT_EQ(app::parseNow("2024-01-01T00:00:00Z").toText(), "01/01/2024 00:00:00");
  // 19:30 in a zone four and a half hours behind is 19:30 + 4:30 = 24:00, midnight of the next day
  // in universal time. This crosses the day, month and year.
  EXPECT_EQ(app::parseNow("2023-12-31T19:30:00-04:30").utcTicks(),
            app::parseNow("2024-01-01T00:00:00Z").utcTicks());
  // Only the text is compared, because without a zone the universal time depends on the machine
  // running the test.
  EXPECT_EQ(app::parseNow("2024-02-29T23:59:59").toText(), "02/29/2024 23:59:59") << "the machine's zone";
  // Covers a missing time, month 13, February 29 outside a leap year, hour 24, a zone without
  // two-digit hours and minutes, a zone name and letters for digits.
  for (const char* bad : {"2024-01-01", "2024-13-01T00:00:00", "2023-02-29T00:00:00", "2024-01-01T24:00:00",
                          "2024-01-01T00:00:00+9", "2024-01-01T00:00:00 UTC", "yyyy-01-01T00:00:00"})
    EXPECT_THROW(app::parseNow(bad), std::invalid_argument) << bad;
}

// Runs of the shipped game from the command line's library, in memory.
app::HeadlessOptions shipped(const Scratch& scratch, const std::string& script) {
  // The seed and the date are fixed so that runs repeat, and the trace goes to the output because
  // Outcome::find searches there. Level 2 is stored beforehand, so the scripts wait for that
  // level.
  app::HeadlessOptions o;
  o.resources = MISHAP_RESOURCES;
  o.script = scratch.write("s.txt", script);
  o.trace = "-";
  o.seed = 4;
  o.now = "2024-01-01T09:00:00+09:00";
  o.prefs = {{"Level", 2}};
  o.logToStderr = false;
  return o;
}

TEST(ScriptedChecks, FailedExpectationsAreReportedWithTheirLinesAndTheRunGoesOnToExit3) {
  Scratch scratch;
  const Outcome r = run(shipped(scratch, R"(wait until level 2
expect pref Level 2
expect Canvas/PlayUI/PlayPanel/Level text "Level 3"
expect Canvas/Prepare inactive
wait 1f
state Canvas/Prepare
)"));
  EXPECT_EQ(r.code, app::kExitExpectFailed) << r.err;
  const auto text = r.find("expect_failed", {{"line", 3}});
  // Must stop the test here: text is const, and a const null JSON value may not be indexed by key
  // as the next lines do.
  ASSERT_FALSE(text.is_null()) << r.out;
  EXPECT_EQ(text["expected"], "Canvas/PlayUI/PlayPanel/Level text \"Level 3\"");
  EXPECT_EQ(text["actual"], "\"Level 2\"");
  EXPECT_EQ(r.find("expect_failed", {{"line", 4}})["actual"], "active");
  EXPECT_TRUE(r.find("expect_failed", {{"line", 2}}).is_null()) << "a check that holds writes nothing";
  EXPECT_FALSE(r.find("state", {{"line", 6}, {"active", true}}).is_null()) << "the script went on";
  EXPECT_FALSE(r.find("run_ended").is_null());
  // The message starts with the script's full scratch path, so only its end can be matched.
  EXPECT_THAT(r.err, HasSubstr("s.txt:3: expected Canvas/PlayUI/PlayPanel/Level text \"Level 3\", actual "
                               "\"Level 2\""));
  EXPECT_THAT(r.err, HasSubstr("2 expectations failed"));
}

TEST(ScriptedChecks, WaitUntilStopsWhenTheConditionHoldsOrFailsAtItsTimeout) {
  Scratch scratch;
  const Outcome r = run(shipped(scratch, R"(wait until phase Prepare
state
wait until phase Start timeout 5f
state
)"));
  EXPECT_EQ(r.code, app::kExitExpectFailed) << r.err;
  const auto first = r.find("state", {{"line", 2}});
  EXPECT_EQ(first["phase"], "Prepare");
  EXPECT_EQ(first["level"], 2);
  EXPECT_EQ(first["storedLevel"], 2);
  EXPECT_EQ(first["frame"], 3) << "the boot loads the play scene in frame 2, its level begins in frame 3";
  // A wait that times out counts as a failed expectation. The actual value adds how long it
  // waited.
  EXPECT_EQ(r.find("expect_failed", {{"line", 3}})["actual"], "Prepare after 5 frames");
  // The first wait ended in frame 3 and the second used up its 5 frames, so the script goes on in
  // frame 8.
  EXPECT_EQ(r.find("state", {{"line", 4}})["frame"], 8);
}

TEST(ScriptedChecks, TheFixedClockAndSeedGiveTheSameTraceTwice) {
  Scratch scratch;
  const std::string script = "wait until level 2\ntap Canvas/Prepare/Start\nwait 1\nstate\n";
  const Outcome first = run(shipped(scratch, script));
  const Outcome second = run(shipped(scratch, script));
  EXPECT_EQ(first.code, app::kExitOk) << first.err;
  // Compares the complete trace text, so a single value taken from the real clock or an unseeded
  // random number would show.
  EXPECT_EQ(first.out, second.out);
  // Ties the run to the fixed date: 09:00+09:00 is stored as the same number that the date test
  // expects.
  EXPECT_FALSE(
      first.find("pref_written", {{"key", "login_time"}, {"value", "-8584975396854775808"}}).is_null())
      << first.out;
}

TEST(ScriptedChecks, ALevelThatCannotStartSaysSoInTheTrace) {
  Scratch scratch;
  app::HeadlessOptions o;
  // These resources replace the shipped ones, and the run opens the play scene directly for three
  // frames without a script.
  o.resources = std::string(MISHAP_FIXTURES) + "/level_start_broken";
  o.scene = "PlayScene";
  o.frames = 3;
  o.trace = "-";
  o.prefs = {{"Level", 1}};
  o.logToStderr = false;
  const Outcome r = run(o);
  const auto line = r.find("level_failed_to_start");
  // Without this line in the trace there is nothing to index below, so the test stops and prints
  // the output.
  ASSERT_FALSE(line.is_null()) << r.out;
  EXPECT_EQ(line["level"], 1);
  EXPECT_THAT(line["error"].get<std::string>(), HasSubstr("game_data"));
}

}  // namespace
