/*
 * Loads animation clips and controllers from small JSON files and checks the defaults the loaders
 * fill in and the errors they raise. The fixture gives each test its own resources root with the
 * loaders installed, and a test writes its JSON there before it loads it. Good files are checked
 * field by field. Bad ones go through tables of rows, each holding a text, the path of the member
 * at fault and a piece of the message, which one shared helper writes, loads and compares.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/io/data_error.h"
#include "engine/io/resources.h"
#include "engine/render/render_types.h"

namespace {

namespace fs = std::filesystem;
using engine::AnimationClip;
using engine::AnimatorController;

// A resources root of its own, where each case writes the file it loads.
class AnimDataTest : public ::testing::Test {
 protected:
  // The running test's name is part of the path, so tests of this fixture that run at the same
  // time in separate processes do not delete each other's files.
  fs::path root =
      fs::path(::testing::TempDir()) /
      ("mishap-anim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<engine::Resources> resources;

  void SetUp() override {
    // A run that was cut short leaves its folder behind, as TearDown never ran; clearing it first
    // keeps old files out of the lookups.
    fs::remove_all(root);
    // Creates the root along with the subfolder, so this must come before the first file is
    // written: an ofstream does not create folders, and write does not check whether the file
    // opened.
    fs::create_directories(root / "Sprites");
    std::ofstream(root / "Sprites/dot.svg") << "<svg width='4' height='4'/>";
    // Has no length and one key at 0.5 s, which is what the default length is tested on. The
    // controller tests also name this clip.
    write("ok", R"({"curves": [{"property": "active", "keys": [{"time": 0.5, "value": true}]}]})");
    resources = std::make_unique<engine::Resources>(root);
    // Both sets of loaders are needed, since a clip's curve can name a sprite, which is a resource
    // of its own.
    engine::addRenderLoaders(*resources);
    engine::addAnimLoaders(*resources);
  }
  void TearDown() override { fs::remove_all(root); }

  // Replaces the file if it exists, which lets every row of a table reuse the name "case".
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root / (name + ".json")) << text;
  }

  // One refused text. The member is compared whole and is empty when the fault belongs to no
  // member, such as a syntax error; the message only has to occur somewhere in the error's own.
  struct Bad {
    const char* text;
    const char* member;
    const char* message;
  };
  template <class T>
  void expectRefused(const Bad& row) {
    SCOPED_TRACE(row.text);
    // Every row loads the same name, so a result cached under it must not answer for the new text.
    resources->clearCache();
    write("case", row.text);
    try {
      resources->load<T>("case");
      // Reached only when the load returns, which means the bad text was accepted. An exception of
      // another type is not caught below and fails the test by itself.
      ADD_FAILURE() << "no error";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(e.file(), "case");
      EXPECT_EQ(e.member(), row.member) << e.what();
      EXPECT_NE(e.message().find(row.message), std::string::npos) << e.what();
    }
  }
};

TEST_F(AnimDataTest, ClipLengthDefaultsToTheLastKey) {
  const auto clip = resources->load<AnimationClip>("ok");
  EXPECT_EQ(clip->length, 0.5f);
  // Asserted rather than expected, because the next line indexes the list and must not run on an
  // empty one.
  ASSERT_EQ(clip->curves.size(), 1u);
  EXPECT_EQ(clip->curves[0].path, "");
}

// Leaves out every optional member that has a default to check: entry, speed, canTransitionToSelf
// and exitTime. The default of N is given instead, as -3, to show that a negative whole number is
// read.
TEST_F(AnimDataTest, ControllerDefaults) {
  write("c",
        R"({"parameters": [{"name": "Go", "type": "trigger"}, {"name": "N", "type": "int", "default": -3}],
                 "states": [{"name": "A", "clip": "ok"}, {"name": "B"}],
                 "transitions": [{"from": "*", "to": "B", "conditions": [{"parameter": "Go"}]},
                                 {"from": "B", "to": "A", "hasExitTime": true}]})");
  const auto c = resources->load<AnimatorController>("c");
  // With no entry named, the controller starts in the first state of the list, here A at index 0.
  EXPECT_EQ(c->entry, 0u);
  EXPECT_EQ(c->parameters[1].defaultInt, -3);
  // Compares pointers, not contents: the state must share the clip that the resources hand out for
  // the same name, not own a second one.
  EXPECT_EQ(c->states[0].clip, resources->load<AnimationClip>("ok"));
  EXPECT_EQ(c->states[1].speed, 1);
  // The "*" in the file becomes a reserved value instead of the index of a state.
  EXPECT_EQ(c->transitions[0].from, AnimatorController::kAnyState);
  EXPECT_TRUE(c->transitions[0].canTransitionToSelf);
  EXPECT_EQ(c->transitions[1].exitTime, 1);
}

TEST_F(AnimDataTest, BadClipsNameTheMember) {
  // Some rows fix more than a message. The curve with neither a property nor any keys is reported
  // at its property, so that is checked before the keys. A loop without length or curves is
  // refused because the length would be 0. localPosition and localPosition.y collide because the
  // second drives a part of the first. Sample.speed holding true is refused at the value, so the
  // property itself was accepted, while Sample.speed.x, .time and 9Lives.time already fail as
  // properties.
  const Bad rows[] = {
      {"[1]", "", "an object at the top"},
      {R"({"lenght": 1})", "lenght", "unknown member"},
      {R"({"length": -1})", "length", "0 seconds or more"},
      {R"({"loop": true})", "loop", "length above 0"},
      {R"({"curves": {}})", "curves", "list of curves"},
      {R"({"curves": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]})", "curves[0].property",
       "unknown property \"colour\""},
      {R"({"curves": [{"keys": []}]})", "curves[0].property", "needs its \"property\""},
      {R"({"curves": [{"property": "active"}]})", "curves[0].keys", "needs its \"keys\""},
      {R"({"curves": [{"property": "active", "keys": []}]})", "curves[0].keys", "one key or more"},
      {R"({"curves": [{"path": "A//B", "property": "active", "keys": [{"time": 0, "value": true}]}]})",
       "curves[0].path", "not a path"},
      {R"({"curves": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})",
       "curves[0].keys[0].value", "true or false"},
      {R"({"curves": [{"property": "localScale", "keys": [{"time": 0, "value": [1]}]}]})",
       "curves[0].keys[0].value", "2 to 3 numbers"},
      {R"({"curves": [{"property": "SpriteRenderer.color", "keys": [{"time": 0, "value": "#12"}]}]})",
       "curves[0].keys[0].value", "#RRGGBB"},
      {R"({"curves": [{"property": "SpriteRenderer.sprite", "keys": [{"time": 0, "value": "Sprites/none"}]}]})",
       "curves[0].keys[0].value", "Sprites/none: no such resource"},
      {R"({"curves": [{"property": "localRotation", "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]})",
       "curves[0].keys[1].time", "time order"},
      {R"({"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 2, "value": 0}]}]})",
       "curves[0].keys[0].time", "after the clip's length"},
      {R"({"curves": [{"property": "localRotation", "keys": [{"value": 0}]}]})", "curves[0].keys[0].time",
       "needs its \"time\""},
      {R"({"curves": [{"property": "localRotation", "keys": [{"time": 0, "value": 0, "ease": 1}]}]})",
       "curves[0].keys[0].ease", "unknown member of a key"},
      {R"({"curves": [{"property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}]},
                      {"property": "localPosition.y", "keys": [{"time": 0, "value": 1}]}]})",
       "curves[1].property", "a second curve"},
      {R"({"curves": [{"property": "Sample.speed.x", "keys": [{"time": 0, "value": 1}]}]})",
       "curves[0].property", "unknown property \"Sample.speed.x\""},
      {R"({"curves": [{"property": "SpriteRenderer.colour", "keys": [{"time": 0, "value": 1}]}]})",
       "curves[0].property", "unknown property"},
      {R"({"curves": [{"property": ".time", "keys": [{"time": 0, "value": 1}]}]})", "curves[0].property",
       "unknown property"},
      {R"({"curves": [{"property": "9Lives.time", "keys": [{"time": 0, "value": 1}]}]})",
       "curves[0].property", "unknown property"},
      {R"({"curves": [{"property": "Sample.speed", "keys": [{"time": 0, "value": true}]}]})",
       "curves[0].keys[0].value", "a number"},
      {R"({"curves": [{"property": "Sample.speed", "keys": [{"time": 0, "value": 1}]},
                      {"property": "Sample.speed", "keys": [{"time": 0, "value": 2}]}]})",
       "curves[1].property", "a second curve"},
      {R"({"curves": [)", "", "syntax error"},
  };
  for (const Bad& row : rows)
    expectRefused<AnimationClip>(row);
}

TEST_F(AnimDataTest, BadControllersNameTheMember) {
  // The conditions depend on the parameter's type: a trigger takes no comparison, a bool takes
  // equals with true or false, a float takes greater or less, and an int takes exactly one
  // comparison with a whole number. With both greater 1 and less 3 given, the error names less,
  // the second of them. The name "*" is refused for a state because transitions use it for any
  // state. A transition needs a condition or an exit time, and exitTime counts only beside
  // hasExitTime.
  const Bad rows[] = {
      {R"({"states": []})", "states", "at least one state"},
      {R"({"states": [{"name": "A"}], "layers": []})", "layers", "unknown member of a controller"},
      {R"({"states": [{"name": "A", "clip": "missing"}]})", "states[0].clip", "missing: no such resource"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name", "a second state"},
      {R"({"states": [{"name": "*"}]})", "states[0].name", "cannot name a state"},
      {R"({"states": [{"name": "A", "speed": -1}]})", "states[0].speed", "0 or more"},
      {R"({"states": [{"name": "A", "loop": true}]})", "states[0].loop", "unknown member of a state"},
      {R"({"states": [{"name": "A"}], "entry": "B"})", "entry", "no state named \"B\""},
      {R"({"parameters": [{"name": "P", "type": "vector"}], "states": [{"name": "A"}]})",
       "parameters[0].type", "unknown parameter type"},
      {R"({"parameters": [{"name": "P", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
       "parameters[0].default", "no default"},
      {R"({"parameters": [{"name": "P", "type": "int", "default": 0.5}], "states": [{"name": "A"}]})",
       "parameters[0].default", "whole number"},
      {R"({"parameters": [{"name": "P", "type": "bool"}, {"name": "P", "type": "int"}], "states": [{"name": "A"}]})",
       "parameters[1].name", "a second parameter"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "hasExitTime": true}]})",
       "transitions[0].to", "no state named \"Z\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "hasExitTime": true}]})",
       "transitions[0].from", "missing"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "transitions[0]",
       "a condition or an exit time"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 0.5}]})",
       "transitions[0].exitTime", "needs \"hasExitTime\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "hasExitTime": true,
           "duration": -0.1}]})",
       "transitions[0].duration", "0 seconds or more"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "hasExitTime": true,
           "canTransitionToSelf": false}]})",
       "transitions[0].canTransitionToSelf", "only a transition from any state"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "Q"}]}]})",
       "transitions[0].conditions[0].parameter", "no parameter named \"Q\""},
      {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "T", "equals": true}]}]})",
       "transitions[0].conditions[0].equals", "compares nothing"},
      {R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "B", "equals": 1}]}]})",
       "transitions[0].conditions[0].equals", "true or false"},
      {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "F", "equals": 1}]}]})",
       "transitions[0].conditions[0].equals", "\"greater\" or \"less\""},
      {R"({"parameters": [{"name": "I", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "I", "greater": 1, "less": 3}]}]})",
       "transitions[0].conditions[0].less", "one thing"},
      {R"({"parameters": [{"name": "I", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "I", "equals": 1.5}]}]})",
       "transitions[0].conditions[0].equals", "whole number"},
      {R"({"parameters": [{"name": "I", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "*", "to": "A", "conditions": [{"parameter": "I"}]}]})",
       "transitions[0].conditions[0]", "an int condition needs"},
  };
  for (const Bad& row : rows)
    expectRefused<AnimatorController>(row);

  // A clip that is broken shows through the controller that names it, with both member paths.
  write("broken", R"({"curves": [{"property": "size", "keys": []}]})");
  // The helper writes only "case", so "broken" stays on disk for the controller to find. The error
  // carries the controller's file and states[0].clip, and its message goes on with the clip's name
  // and the member inside it. The clip's keys are empty too, but its property is reported first.
  expectRefused<AnimatorController>({R"({"states": [{"name": "A", "clip": "broken"}]})", "states[0].clip",
                                     "broken: curves[0].property: unknown property"});
}

}  // namespace
