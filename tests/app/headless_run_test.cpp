/*
 * Runs whole headless sessions of the game and judges them from outside, by exit code, error text,
 * screenshots and the JSON lines of the trace. playScene() and bootWith() prepare the options over
 * fixture resources; a test then changes the few options it is about and passes them to run().
 * Preferences, scripts and output files go to the test's Scratch folder. The first test is the
 * exception: it calls the conversion from world to screen directly on a runner's world.
 */
#include "app/headless_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/sdl/pixels.h"
#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "game/data/g.h"
#include "run_support.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Used in place, not copied, so a test must not write into it; bootWith() makes a copy for tests
// that replace a file.
const std::string kSceneBuild = std::string(MISHAP_FIXTURES) + "/scene_build";

// The scene-building fixture's play scene, opened on the play panel (as after the first level), traced to the
// output, with the player's data in the scratch folder.
app::HeadlessOptions playScene(const Scratch& scratch) {
  // The folder has to exist before the store below puts its file there.
  std::filesystem::create_directories(scratch.path("data"));
  {
    // The block closes the store before the run opens the same prefs.sqlite. The log is declared
    // first because the store is given it and must be destroyed before it.
    engine::Log log;
    log.setStderr(false);
    engine::PreferenceStore prefs(scratch.path("data") / "prefs.sqlite", log);
    prefs.setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  }
  app::HeadlessOptions o;
  o.resources = kSceneBuild;
  o.scene = "PlayScene";
  o.dataDir = scratch.path("data").string();
  // Repeated in the trace's `run_started` line, where a test below expects this number.
  o.seed = 5;
  // Sends the trace to the output that find() and lines() read. Tests that name a file or reset
  // this have no trace lines to search there.
  o.trace = "-";
  o.logToStderr = false;
  return o;
}

TEST(WorldPosition, GoesThroughTheMainCameraAsItIsWhenTheCommandRuns) {
  engine::WorldOptions options;
  options.logToStderr = false;
  engine::HeadlessRunner runner(options);
  // The flag tells world units (true) from pixels (false).
  const app::ScriptPosition pixels{false, {12, 34}};
  EXPECT_EQ(app::screenPosition(runner.world(), pixels), (engine::Vec2{12, 34})) << "pixels need no camera";
  // Must come before the camera is created below: a world position without a camera is the error
  // tested here.
  EXPECT_THROW(app::screenPosition(runner.world(), {true, {0, 0}}), std::runtime_error);

  // 20 units from the bottom to the top of 1920 pixels: 96 pixels a unit, the camera's x-y in the middle.
  engine::SceneObject& object = runner.world().createObject("Main Camera");
  // The orthographic size is half the visible height, hence 20 units for a size of 10.
  object.addComponent<engine::Camera>().orthographicSize = 10;
  struct Case {
    engine::Vec3 camera;
    engine::Vec2 world, screen;
  };
  // World (3, 4) gives 540 + 3 * 96 = 828 and 960 + 4 * 96 = 1344, with y growing upwards. With
  // the camera at (1, -2), the world's origin lies one unit left and two up: 540 - 96 = 444 and
  // 960 + 192 = 1152.
  for (const Case& c : {Case{{0, 0, -10}, {0, 0}, {540, 960}}, Case{{0, 0, -10}, {3, 4}, {828, 1344}},
                        Case{{0, 0, -10}, {-5.625f, -10}, {0, 0}}, Case{{1, -2, -10}, {1, -2}, {540, 960}},
                        Case{{1, -2, -10}, {0, 0}, {444, 1152}}}) {
    // The same camera object is moved between the cases, so a position remembered from an earlier
    // call would give wrong pixels.
    object.setPosition(c.camera);
    const engine::Vec2 s = app::screenPosition(runner.world(), {true, c.world});
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << " " << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << " " << c.world.y;
  }
}

TEST(ScriptedRun, ChoosingAndDroppingTheRainIsTraced) {
  Scratch scratch;
  app::HeadlessOptions o = playScene(scratch);
  o.script = scratch.write("rain.txt", R"(# level 1: rain on the street
wait 3f
tap Canvas/PlayUI/PlayPanel/Choose/Buttons/RainBtn
press world 3 4
wait 1f
move world 0 -2
wait 1f
release world 0 -2
wait 1f
)");
  const Outcome r = run(o);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.find("run_started", {{"scene", "PlayScene"}, {"seed", 5}, {"mode", "script"}}), nullptr);
  EXPECT_NE(r.find("scene_loaded", {{"scene", "PlayScene"}, {"frame", 1}}), nullptr);
  // The first phase has no predecessor, so its `from` is a JSON null.
  EXPECT_NE(r.find("phase_changed", {{"from", nullptr}, {"to", "Prepare"}}), nullptr);
  const auto chose = r.find("script_command", {{"line", 3}});
  const auto start = r.find("phase_changed", {{"from", "Prepare"}, {"to", "Start"}});
  // find() gives a null value when no line matches. Reading a member of a const null value is an
  // error in the JSON library, so the test has to stop here first.
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start["frame"], chose["frame"]) << "the phase is seen right after the tap, between frames";
  const auto drop = r.find("drop", {{"resolved", true}});
  ASSERT_NE(drop, nullptr) << r.out;
  EXPECT_EQ(drop["scene"], 1);
  EXPECT_EQ(drop["point"], 0);
  EXPECT_EQ(drop["attribute"], "Rain");
  // The drop is traced in world units at the point of release, 0 -2, within a small tolerance.
  EXPECT_NEAR(drop["x"].get<double>(), 0, 1e-3);
  EXPECT_NEAR(drop["y"].get<double>(), -2, 1e-3);
  const auto fired = r.find("event_fired", {{"scene", 1}, {"point", 0}, {"event", 0}, {"isDeath", true}});
  ASSERT_NE(fired, nullptr);
  // The event has to fire in the very frame of the drop, not one later.
  EXPECT_EQ(fired["frame"], drop["frame"]);
  EXPECT_NE(r.find("background_switched", {{"scene", 1}, {"from", 0}, {"to", 1}}), nullptr);
  EXPECT_NE(r.find("sdk_event", {{"event", "level_started"}, {"level", 1}}), nullptr);
  EXPECT_NE(r.find("log", {{"level", "info"}, {"text", "Cloud Rain"}}), nullptr);
  // These three members are required of every trace line, whatever its kind.
  for (const auto& line : r.lines()) {
    ASSERT_TRUE(line.is_object());
    EXPECT_TRUE(line["frame"].is_number_unsigned() && line["time"].is_number() && line["kind"].is_string())
        << line.dump();
  }
  EXPECT_EQ(r.lines().back()["kind"], "run_ended");
}

TEST(ScriptedRun, ADropOnNothingIsTracedAsUnresolved) {
  Scratch scratch;
  app::HeadlessOptions o = playScene(scratch);
  o.script =
      scratch.write("miss.txt",
                    "wait 3f\ntap Canvas/PlayUI/PlayPanel/Choose/Buttons/SnowBtn\npress world 3 4\nwait 1f\n"
                    "move world 8 8\nwait 1f\nrelease world 8 8\nwait 1f\n");
  const Outcome r = run(o);
  ASSERT_EQ(r.code, 0) << r.err;
  // The chosen weather is traced even when the drop hits nothing.
  EXPECT_NE(r.find("drop", {{"resolved", false}, {"attribute", "Snow"}}), nullptr) << r.out;
  EXPECT_EQ(r.find("event_fired"), nullptr);
  // This write comes from the run itself: playScene() made its own through a separate store before
  // the trace began.
  EXPECT_NE(r.find("pref_written", {{"key", "load_start_ui"}}), nullptr) << "the play panel was shown";
}

// Problems of the user's input end the run with code 2 and a message naming the file and line; the game's
// own troubles are the log's business.
TEST(ScriptedRun, InputProblemsEndTheRunWithCodeTwo) {
  Scratch scratch;
  struct Case {
    std::string script;
    std::string message;
  };
  for (const Case& c :
       {Case{"wait 1f\ntap Canvas/Nowhere\n", "s.txt:2: tap: no active object at \"Canvas/Nowhere\""},
        Case{"tap Canvas/Prepare\n", "s.txt:1: tap: the object at \"Canvas/Prepare\" has no Button"},
        Case{"wait 1f\n\nwait 2 f\n", "s.txt:3: expected `wait SECONDS` or `wait FRAMESf`"},
        Case{"screenshot " + scratch.path("no-such-folder/a.png").string() + "\n",
             "s.txt:1: screenshot: cannot write"}}) {
    app::HeadlessOptions o = playScene(scratch);
    o.trace.reset();
    o.script = scratch.write("s.txt", c.script);
    const Outcome r = run(o);
    EXPECT_EQ(r.code, app::kExitBadInput) << c.script;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  // Fresh options for each case keep one bad option from hiding the next. Each is run twice, once
  // for the code and once for the text, so a refused run must not change the outcome of the one
  // after it.
  app::HeadlessOptions o = playScene(scratch);
  o.trace = scratch.path("no-such-folder/trace.jsonl").string();
  EXPECT_EQ(run(o).code, app::kExitBadInput);
  EXPECT_THAT(run(o).err, HasSubstr("--trace: cannot write"));
  o = playScene(scratch);
  // A path that climbs out of the resources is refused by name, and the message repeats it as it
  // was given.
  o.scene = "../../etc";
  EXPECT_EQ(run(o).code, app::kExitBadInput);
  EXPECT_THAT(run(o).err, HasSubstr("--scene: cannot load the scene \"../../etc\": ../../etc: refused"));
  o = playScene(scratch);
  o.trace.reset();
  o.screenshot = scratch.path("no-such-folder/last.png").string();
  EXPECT_EQ(run(o).code, app::kExitBadInput) << "as the script's screenshot";
  EXPECT_THAT(run(o).err, HasSubstr("--screenshot: cannot write " + *o.screenshot));
}

// Without --scene the start scene is the game's own: its absence is the resources' fault, and the message
// names the file looked for, not an option the user never gave.
TEST(ScriptedRun, AMissingStartSceneIsNamedAsTheGamesFile) {
  Scratch scratch;
  app::HeadlessOptions o = playScene(scratch);
  // The scene-building fixture has no such file, and `sceneGiven` is still unset, so the failure
  // is put down to the resources.
  o.scene = app::HeadlessOptions::kStartScene;
  const Outcome r = run(o);
  EXPECT_EQ(r.code, app::kExitFailure);
  EXPECT_THAT(r.err, HasSubstr("cannot load the start scene: Scenes/StartScene: no such resource (looked for "
                               "Scenes/StartScene.json under " +
                               kSceneBuild + ")"));
  EXPECT_THAT(r.err, Not(HasSubstr("--scene")));
  // Only this flag changes; the same missing file now counts as bad input and the message names
  // the option.
  o.sceneGiven = true;
  EXPECT_EQ(run(o).code, app::kExitBadInput) << "named by the user";
  EXPECT_THAT(run(o).err, HasSubstr("--scene: cannot load the scene \"StartScene\""));
}

TEST(ScriptedRun, ScreenshotsAreTheFramesAsTheyStandAtTheirLines) {
  Scratch scratch;
  app::HeadlessOptions o = playScene(scratch);
  o.trace.reset();
  const std::string first = scratch.path("first.png").string(), later = scratch.path("later.png").string();
  // The first picture is asked for before any wait, the second after a second of play. Just their
  // presence and size are checked below, not that they differ.
  o.script = scratch.write("s.txt", "screenshot " + first + "\nwait 1\nscreenshot " + later + "\n");
  const Outcome r = run(o);
  ASSERT_EQ(r.code, 0) << r.err;
  for (const std::string& file : {first, later}) {
    const auto picture = engine::readPng(file);
    ASSERT_TRUE(picture) << file;
    EXPECT_EQ(picture->width, 1080);
    EXPECT_EQ(picture->height, 1920);
  }
}

TEST(ScriptedRun, TheDeveloperPanelIsThereOnlyWithDev) {
  Scratch scratch;
  app::HeadlessOptions o = playScene(scratch);
  // The game's own resources replace the fixture here, as the tapped path lies in their developer
  // panel.
  o.resources = MISHAP_RESOURCES;
  o.script = scratch.write("dev.txt", "wait 2f\ntap Canvas/DevPanel/Buttons/Heavy\nwait 1f\n");
  const Outcome player = run(o);
  EXPECT_EQ(player.code, app::kExitBadInput) << "no such control for a player";
  EXPECT_THAT(player.err, HasSubstr("Canvas/DevPanel/Buttons/Heavy"));

  // The same script and options run again, so the flag alone decides whether the tap finds its
  // button.
  o.dev = true;
  const Outcome developer = run(o);
  EXPECT_EQ(developer.code, app::kExitOk) << developer.err;
  EXPECT_FALSE(developer.find("haptic", {{"constant", 3}}).is_null()) << "the heavy test pulse";
}

TEST(FramesRun, RunsTheFramesAndWritesTheTraceFile) {
  Scratch scratch;
  app::HeadlessOptions o = playScene(scratch);
  o.frames = 30;
  o.trace = scratch.path("trace.jsonl").string();
  const Outcome r = run(o);
  ASSERT_EQ(r.code, 0) << r.err;
  // With the trace going to a file, nothing may be left on the output.
  EXPECT_TRUE(r.out.empty());
  std::ifstream in(*o.trace);
  // Each read overwrites `line`, and `last` keeps the final one, which must be the end of the run
  // with its count of frames.
  std::string line, last;
  while (std::getline(in, line))
    last = line;
  const auto end = nlohmann::json::parse(last);
  EXPECT_EQ(end["kind"], "run_ended");
  EXPECT_EQ(end["frames"], 30);
}

// The boot fixture (a start scene that loads the play scene) copied to the scratch folder, with one file
// replaced.
app::HeadlessOptions bootWith(const Scratch& scratch, const std::string& file, const std::string& text) {
  const std::filesystem::path root = scratch.path("boot");
  // Tests call this several times with one scratch folder. Without the removal, copying onto
  // existing files would fail, and an earlier case's replaced file would linger. The data folder
  // is not cleared, so the cases of a test share it.
  std::filesystem::remove_all(root);
  std::filesystem::copy(std::string(MISHAP_FIXTURES) + "/boot", root,
                        std::filesystem::copy_options::recursive);
  // Opening the stream truncates the copied file, so `text` becomes its whole content.
  if (!file.empty()) std::ofstream(root / file) << text;
  app::HeadlessOptions o;
  o.resources = root.string();
  o.dataDir = scratch.path("data").string();
  o.seed = 5;
  o.logToStderr = false;
  return o;
}

TEST(HeadlessRun, ALevelThatDoesNotStartEndsTheRunWithCodeOne) {
  Scratch scratch;
  struct Case {
    std::string file, text;
    int code;
    std::string message;
  };
  // Both ways of running, by script and by frame count, must report the same failure. The case
  // that expects kExitOk is the control that shows the fixture itself starts.
  for (const bool scripted : {false, true}) {
    for (const Case& c :
         {Case{"", "", app::kExitOk, ""},
          Case{"game_data.json", "{ not json", app::kExitFailure,
               "mishap: the game failed: Managers (GameManager) failed in onStart: game_data: line 1"},
          Case{"Scenes/PlayScene.json", "{", app::kExitFailure,
               "mishap: the game failed: cannot load the scene \"PlayScene\": Scenes/PlayScene: line 1"}}) {
      SCOPED_TRACE(c.file + (scripted ? " (script)" : " (frames)"));
      app::HeadlessOptions o = bootWith(scratch, c.file, c.text);
      if (scripted)
        o.script = scratch.write("s.txt", "wait 10f\n");
      else
        o.frames = 10;
      const Outcome r = run(o);
      EXPECT_EQ(r.code, c.code) << r.err;
      EXPECT_THAT(r.err, HasSubstr(c.message));
    }
  }
}

TEST(HeadlessRun, DamagedFilesOfTheGameBringUpTheScreenThatNamesThem) {
  Scratch scratch;
  std::ifstream whole(std::string(MISHAP_FIXTURES) + "/boot/game_level_data.json");
  // The extra parentheses around the first argument make this a variable; without them C++ would
  // read the line as a function declaration.
  const std::string catalogue((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  struct Case {
    std::string file, text;
  };
  // Half of the catalogue is JSON that breaks off before its closing brackets, as a file cut short
  // would be.
  for (const Case& c : {Case{"game_level_data.json", catalogue.substr(0, catalogue.size() / 2)},
                        Case{"game_data.json", "{ not json"}, Case{"Scenes/PlayScene.json", "{"}}) {
    SCOPED_TRACE(c.file);
    app::HeadlessOptions o = bootWith(scratch, c.file, c.text);
    // The script checks the screen from inside the run: the title, the name of the damaged file,
    // and that the game's own Canvas and Managers are gone. Its tap on Quit then ends the session.
    o.script = scratch.write("s.txt",
                             "wait 10f\n"
                             "expect DamagedFiles/Title text \"The game's files are damaged\"\n"
                             "expect DamagedFiles/File text \"" +
                                 c.file +
                                 "\"\n"
                                 "expect Canvas missing\n"
                                 "expect Managers missing\n"
                                 "tap DamagedFiles/Quit\n");
    const Outcome r = run(o);
    // The script succeeds, yet the exit code still tells of the damage.
    EXPECT_EQ(r.code, app::kExitFailure) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr("s.txt:"))) << r.err;  // every expect held, the tap found its button
  }
}

TEST(HeadlessRun, ADataFolderThatCannotKeepThePreferencesIsACommandLineError) {
  Scratch scratch;
  scratch.write("file", "not a folder");
  // Makes a folder under the name of the store's file: the data folder itself is then usable, but
  // the store cannot open its file. That sets this case apart from the two where a plain file
  // blocks the folder.
  std::filesystem::create_directories(scratch.path("taken/prefs.sqlite"));  // where the store's file would go
  struct Case {
    std::filesystem::path folder;
    std::string message;
  };
  for (const Case& c : {Case{scratch.path("file"), "cannot create the data folder"},
                        Case{scratch.path("file/data"), "cannot create the data folder"},
                        Case{scratch.path("taken"), "cannot keep the preferences in"}}) {
    SCOPED_TRACE(c.folder);
    app::HeadlessOptions o = bootWith(scratch, "", "");
    // Replaces the usable folder set by bootWith(), so the data folder is the one thing wrong with
    // this run.
    o.dataDir = c.folder.string();
    const Outcome r = run(o);
    EXPECT_EQ(r.code, app::kExitBadInput);
    EXPECT_THAT(r.err, HasSubstr("mishap: --data-dir: "));
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
}

}  // namespace
