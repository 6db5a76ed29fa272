// mishap: the command line. Plays the game, or checks the catalogues for level designers.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/desktop_back_end.h"
#include "app/headless_run.h"
#include "app/make.h"
#include "app/number_words.h"
#include "app/progress_notice.h"
#include "app/start_settings.h"
#include "app/validate.h"
#ifdef __EMSCRIPTEN__
#include "app/web_state.h"
#endif
#include "engine/backend/headless/headless_runner.h"
#include "engine/engine_types.h"
#include "engine/io/data_folder.h"
#include "engine/io/output_file.h"
#include "engine/io/preference_store.h"
#include "engine/io/resource_root.h"
#include "engine/io/resources.h"
#include "game/authoring/authoring_view.h"
#include "game/game_types.h"
#include "game/hud/dev_panel.h"
#include "game/menus/damaged_files_screen.h"
#include "game/puzzle/draggable_under_pointer.h"

// The resources of an installed game, relative to the folder of the program.
#ifndef MISHAP_INSTALLED_RESOURCES
#define MISHAP_INSTALLED_RESOURCES "../share/mishap/resources"
#endif

namespace {

// A check of an option's value by the parser that will read it, which says what is wrong by throwing.
template <class Parse>
CLI::Validator parsedBy(Parse parse, std::string name) {
  // CLI11 reads an empty string from a validator as acceptance and any other text as the error to
  // show. The parsed value is thrown away here, so the same parser runs again on the text once the
  // command line is accepted. A parser used this way has to report bad input as
  // std::invalid_argument, the one type turned into a message.
  return CLI::Validator(
      [parse](std::string& value) {
        try {
          parse(value);
          return std::string();
        } catch (const std::invalid_argument& e) {
          return std::string(e.what());
        }
      },
      std::move(name));
}

// Prints every warning and problem of the resources, one a line; non-zero when there is any problem.
int validate(const std::string& resources) {
  std::vector<std::string> warnings;
  // The problems are the return value, the warnings come back through the pointer. Only problems
  // decide the exit code: a run with warnings and no problem still prints the closing line and
  // returns 0.
  const std::vector<std::string> problems = app::validateResources(resources, &warnings);
  for (const auto& w : warnings)
    std::cout << "warning: " << w << '\n';
  for (const auto& p : problems)
    std::cout << p << '\n';
  if (problems.empty()) {
    std::cout << "the catalogues, scenes and templates under " << resources << " are consistent\n";
    return 0;
  }
  std::cout << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " found\n";
  return 1;
}

// The game in a window: the same world as headless, stepped by the desktop front end in real time.
int playDesktop(const app::HeadlessOptions& o, const engine::DesktopOptions& window) {
  // Asked for before anything else: on the desktop this may load the module, and when that fails
  // the player gets the reason without a world having been made or a data folder touched.
  std::string missing;
  const app::DesktopBackEnd* desktop = app::desktopBackEnd(missing);
  if (!desktop) {
    std::cerr << "mishap: " << missing << '\n';
    return app::kExitFailure;
  }
  // A folder the player names must keep the progress; the default one may fail, and the game then says so.
  const bool dataDirGiven = o.dataDir && !o.dataDir->empty();
  if (dataDirGiven) {
    try {
      engine::ensureWritableFolder(*o.dataDir);
    } catch (const std::runtime_error& e) {
      std::cerr << "mishap: --data-dir: " << e.what() << '\n';
      return app::kExitBadInput;
    }
  }
  // The picture is written only when the window closes, so a path that cannot take it is refused
  // now, not after a whole game. The refusal text continues the sentence after "it".
  if (!window.screenshot.empty()) {
    if (const std::string refused = engine::notAnOutputFile(window.screenshot); !refused.empty()) {
      std::cerr << "mishap: --screenshot: cannot write " << window.screenshot << ": it " << refused << '\n';
      return app::kExitBadInput;
    }
  }
  engine::WorldOptions options;
  options.resourcesRoot = o.resources;
  // The folder is resolved first and cleared again by the two cases below, since an empty
  // dataFolder means a store in memory. With --pref alone it is cleared; with --pref and
  // --data-dir D it stays D, and the preferences are set on top of what D holds.
  options.dataFolder = engine::resolveDataFolder(o.dataDir);
  // An unset seed is passed on unset. A headless run draws the number itself instead, because it
  // has to write it into the trace.
  options.seed = o.seed;
  if (!o.prefs.empty() && !o.dataDir) options.dataFolder.clear();  // given preferences: in memory
  if (o.authoredFile) options.dataFolder.clear();  // the maker's test play never touches the player's data
  // On the heap: in the browser the frame loop runs on after main has returned (see below).
  auto owned = std::make_unique<engine::World>(std::move(options));
  // This reference outlives the ownership: release() further down gives the world up without
  // destroying it, and the failure check at the end still reads through the reference.
  engine::World& world = *owned;
  // The folder passed ensureWritableFolder above, yet the store may still not be persistent once
  // the world has opened it. For a folder the player named, that ends the run before anything is
  // played.
  if (dataDirGiven && !world.prefs().persistent()) {
    std::cerr << "mishap: --data-dir: cannot keep the preferences in " << world.prefs().file().string()
              << " (the log above says why)\n";
    return app::kExitBadInput;
  }
  // From here to loadScene the order matters: the engine and the game's types have to be
  // registered before a scene that uses them loads, and the preferences and the date are set
  // before the first scene can read them.
  engine::installEngine(world);
  game::registerGameTypes(world.registry());
  game::DamagedFilesScreen::install(world);  // in the window and in the browser
  // The option's check has already run parseNow on this text, so a malformed date does not get
  // this far. Without --now an empty optional is passed.
  app::applyStartSettings(world, o.prefs, o.now ? std::optional(app::parseNow(*o.now)) : std::nullopt);
  if (o.dev) game::DevPanel::enableFor(world);
  app::tellWhenProgressIsNotKept(world);
  game::tellWhatCanBeDragged(world);  // the pointer's hand
  world.loadScene(o.scene);
  if (o.authoredFile) {
    // The play scene's layout loads at the end of the first frame; its game manager starts in the next.
    world.step(1.0f / 60);
    try {
      // Needs the play scene's game manager, hence the single step above. A file that cannot be
      // opened counts as bad input, and returning here destroys the world through its owner.
      game::AuthoringView::open(world, *o.authoredFile);
    } catch (const std::exception& e) {
      std::cerr << "mishap: maker: " << e.what() << '\n';
      return app::kExitBadInput;
    }
  }
  // Closing the window ends the world, which saves the preferences.
  const int code = desktop->runDesktop(world, window);
#ifdef __EMSCRIPTEN__
  // The browser calls each frame after main has returned; the world lives as long as the page and saves as
  // the game goes.
  if (code == 0) {
    // Done only for code 0. With any other code the pointer keeps the world and destroys it on
    // return, so nothing that outlives this function may hold on to it in that case.
    app::showStateToPage(world);
    owned.release();
  }
#endif
  // Code 2 from the back end is taken to mean that the closing screenshot could not be written, so
  // runDesktop has to keep that value for this case alone.
  if (code == app::kExitBadInput) {
    std::cerr << "mishap: --screenshot: cannot write " << window.screenshot << '\n';
    return code;
  }
  // As a headless run does: an error that escaped the game (its damaged-files screen among them) means the
  // run did not go through, whatever the window's own outcome.
  if (code == app::kExitOk && world.failures() > 0) {
    // Only the first error is quoted and the rest are counted: three failures print the first one
    // and "(and 2 more errors)". A non-zero code from the window skips this block and is returned
    // as it is.
    std::cerr << "mishap: the game failed: " << world.firstFailure();
    if (world.failures() > 1) std::cerr << " (and " << world.failures() - 1 << " more errors)";
    std::cerr << '\n';
    return app::kExitFailure;
  }
  return code;
}

// The resources found from the program's own place (installed, or in the tree it was built in); throws
// naming the places looked in when there are none.
std::string locateResources() {
  const std::filesystem::path self = engine::executablePath();
  // The search runs even when the program's own path is unknown; an empty path matters only if
  // nothing was found, and then changes the message, as there would be no useful places to list.
  const engine::ResourceSearch search =
      engine::findResources(self, MISHAP_INSTALLED_RESOURCES, "game_data.json");
  if (search.found) return search.found->string();
  if (self.empty())
    throw std::runtime_error("cannot tell where the program is to find its resources: give --resources DIR");
  std::string places;
  for (const auto& place : search.looked)
    places += (places.empty() ? "" : ", ") + place.string();
  // Both throws end in main's last handler, which prints the text after "mishap: " and exits with
  // 1.
  throw std::runtime_error("cannot find the game's resources (a folder holding game_data.json) in " + places +
                           ": give --resources DIR");
}

}  // namespace

// Works in two stages. The first declares the options, which CLI11 fills into the local variables
// by reference, and parses; its errors become exit code 2. The second picks one job, in this
// order: validate, make, a headless run, a window. The maker is no job of its own: it only presets
// the play options and then runs headless or in a window like any other game.
int main(int argc, char** argv) {
  CLI::App app{"mishap: drag the weather onto the scene and make an accident."};
  app.set_version_flag("--version", std::string("mishap ") + MISHAP_VERSION);

  // Shared by the --resources of the program and of the validate and make subcommands, so it does
  // not matter on which side of the subcommand it is given. Still empty after parsing means that
  // the folder has to be located.
  std::string resources;
  app.add_option("--resources", resources,
                 "Folder of the game's resources (default: found from the program's place, "
                 "<program's folder>/" MISHAP_INSTALLED_RESOURCES
                 " when installed, else a folder resources beside the program or above it)")
      ->check(CLI::ExistingDirectory);

  app::HeadlessOptions play;
  bool headless = false;
  app.add_flag("--headless", headless,
               "Run without a window (for tests and automation); --script, --demo and --trace always do");
  engine::DesktopOptions window;
  std::string windowSize;
  app.add_option(
         "--window", windowSize,
         "Window size in pixels, WxH, at least 270x480 (default: the size and place the window had when "
         "it was last closed, else a portrait window that fits the screen)")
      ->check(CLI::Validator(
          [](std::string& v) {
            // The fourth conversion is there to catch trailing text, so exactly three must
            // succeed: "540x960" gives 3 and passes, "540x960p" gives 4 and "540x" gives 2, and
            // both are refused. The numbers are only checked here; they are read again into the
            // window options after parsing.
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 100 || h < 100 || w > 16384 || h > 16384)
              return std::string("expected WxH, each from 100 to 16384, for example 540x960");
            return std::string();
          },
          "WxH"));
  app.add_flag("--fullscreen", window.fullscreen,
               "Start in fullscreen (F11 toggles it); a window closed in full screen opens so again");
  app.add_flag("--handheld", play.handheld,
               "Play as on a phone's touch screen: the on-screen controls show (a touch screen does this "
               "by itself)");
  app.add_option("--screenshot", play.screenshot,
                 "Write the last frame, drawn by the software renderer as the window shows it, to this PNG "
                 "file: at 1080x1920 with --headless, at the window's size when the window closes");

  CLI::Option* scriptOption =
      app.add_option(
             "--script", play.script,
             "Input script to play, one command a line (docs/automation.md), at most 4 MiB and 4096 bytes "
             "a line; the run ends after its last command")
          ->check(CLI::ExistingFile);
  // The option is kept, not just its value: play.frames is 120 by default, and only count() tells
  // that default from a --frames the user typed.
  CLI::Option* framesOption =
      app.add_option("--frames", play.frames,
                     "Frames to run, at 1/60 s each, when there is no script or demo; in a window: close it "
                     "after this many frames (default: when the player closes it)")
          ->check(CLI::Range(1, 10'000'000))
          ->capture_default_str();
  // Kept for its count as well. "--scene StartScene" leaves the same value as no option at all,
  // but a headless run that cannot find the scene then exits with 2, the user's mistake, instead
  // of 1.
  CLI::Option* sceneOption =
      app.add_option("--scene", play.scene, "The first scene to load")->capture_default_str();
  app.add_option("--trace", play.trace,
                 "Write what happens to this file as JSON lines (docs/automation.md), a regular file or a "
                 "pipe; - for the standard output");
  // Excluding --script matters because a headless run takes its demo branch before it looks at the
  // script, which would then be loaded and silently not played.
  app.add_flag("--demo", play.demo,
               "Play every level by its answer and print one line per level; exits 0 when all were won. "
               "Stores nothing unless --data-dir is given")
      ->excludes(scriptOption);
  CLI::Option* demoOption = app.get_option("--demo");
  app.add_option("--demo-levels", play.demoLevels,
                 "With --demo: play this many levels, going round the catalogue (default: each level once)")
      ->check(CLI::Range(1, 10'000'000))
      ->needs(demoOption);
  CLI::Option* dataDirOption = app.add_option(
      "--data-dir", play.dataDir,
      "Folder of the player's data (default: $MISHAP_DATA_DIR, else $XDG_DATA_HOME/mishap, else "
      "~/.local/share/mishap)");
  // An empty text would leave dataDir set but count as not given where the folder is checked, so
  // the run would skip the writability checks meant for a folder the user names.
  dataDirOption->check(CLI::Validator(
      [](std::string& v) {
        return v.empty() ? std::string("expected a folder, not an empty text") : std::string();
      },
      "DIR"));
  // Needs a data folder because a demo without one keeps its preferences in memory, where there is
  // no stored level to go on from.
  app.add_flag("--demo-continue", play.demoContinue,
               "With --demo and --data-dir: go on from the stored level instead of starting at level 1")
      ->needs(demoOption)
      ->needs(dataDirOption);
  app.add_flag("--dev", play.dev,
               "Show the developer panel at the foot of the play screen: test controls for a coin flight, a "
               "toast and the three haptic strengths");
  app.add_option("--seed", play.seed,
                 "Seed of the random numbers, to replay a run: a whole number from 0 to 2^64 - 1 (default: a "
                 "random one)")
      ->check(CLI::Validator(
          [](std::string& v) {
            // Plain decimal, as the trace writes it: no sign to wrap around, no value that would be clamped.
            return app::wholeNumber<std::uint64_t>(v)
                       ? std::string()
                       : std::string("expected a whole number from 0 to 18446744073709551615");
          },
          "SEED"));
  // Collected as text and checked while parsing; the conversion to settings follows after parsing,
  // in the order given.
  std::vector<std::string> prefs;
  app.add_option(
         "--pref", prefs,
         "Set a preference before the game starts, KEY=VALUE (repeatable): a whole number is kept as "
         "an int, a decimal as a float, anything else (or a value in double quotes) as a text. "
         "Without --data-dir the run starts from an empty store in memory and leaves the player's data "
         "alone")
      ->check(parsedBy(app::parsePrefSetting, "KEY=VALUE"));
  // Kept as text, since a headless run writes it unchanged into the trace's "run_started"; each
  // way of playing parses it again when it needs the date.
  app.add_option("--now", play.now,
                 "Fix the game's date and time (the launch times), YYYY-MM-DDTHH:MM:SS in the local zone, or "
                 "with Z or +HH:MM; the same --seed, --now, preferences and script then give the same trace")
      ->check(parsedBy(app::parseNow, "DATE"));
  app.footer(
      "Exit codes: 0 ok, 1 the game failed or the demo lost a level, 2 a bad option or script, 3 the script "
      "ran to its end but an expect (or a wait until) failed.");

  CLI::App* check =
      app.add_subcommand("validate",
                         "Check the catalogues, the scene layouts, every template and material, "
                         "the animations they name and the authored scenes (as make would save "
                         "them); prints each problem with its file and member path");
  check->add_option("--resources", resources, "Folder of the game's resources")
      ->check(CLI::ExistingDirectory);

  app::MakeOptions make;
  CLI::App* makeCommand =
      app.add_subcommand("make",
                         "Build the scene record of each authored scene file (a layout, docs/formats.md) "
                         "and save it into <resources>/game_level_data.json, in id order; one line per file");
  makeCommand->add_option("FILE", make.files, "Authored scene files")->required()->check(CLI::ExistingFile);
  makeCommand->add_flag("--cover", make.cover, "Overwrite a scene that has the same id (default: refuse it)");
  makeCommand->add_flag("--print", make.print,
                        "Write the built records as JSON to the standard output; save nothing");
  makeCommand->add_option("--resources", resources, "Folder of the game's resources")
      ->check(CLI::ExistingDirectory);
  makeCommand->footer(
      "A record is refused, and the catalogue left as it was, when no event is a death (no answer), when its "
      "id is taken (without --cover), when the ids would not run 1..N, or when the written catalogue would "
      "fail the checks of mishap validate. Exit codes: 0 every file saved, 1 one was refused, 2 one could "
      "not be read.");
  CLI::App* maker = app.add_subcommand(
      "maker",
      "Open the play scene in authoring mode on an authored scene file (docs/levels.md): drag the objects, "
      "turn the wheel over an event point for its radius, Ctrl+S writes the file; the panel exports, "
      "overwrites and plays (a test play that stores nothing: it runs on preferences of its own in memory "
      "and never touches the player's data folder). The game's options of mishap --help (--resources, "
      "--window, --headless, --script, --screenshot, --pref...) follow the file; --data-dir is refused");
  std::string authoredFile;
  maker->add_option("FILE", authoredFile, "The authored scene file")->required()->check(CLI::ExistingFile);
  // Lets options the subcommand does not know pass up to the program's own, so that "maker FILE
  // --window 540x960" works with the options after the file.
  maker->fallthrough();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help and --version by throwing; exit() prints their text and returns 0
    // for them. Its various other codes are all folded into 2, the code documented for a bad
    // option.
    const int code = app.exit(e);
    return code == 0 ? 0 : app::kExitBadInput;
  }
  try {
    // Inside the try block because the search throws when it finds nothing. A folder given with
    // --resources skips the search altogether.
    if (resources.empty()) resources = locateResources();
    // A subcommand converts to true when it was on the command line. Without one, control falls
    // through to playing the game.
    if (*check) return validate(resources);
    if (*makeCommand) {
      make.resources = resources;
      return app::runMake(make, std::cout, std::cerr);
    }
    play.resources = resources;
    play.sceneGiven = sceneOption->count() > 0;
    // The maker replaces whatever --scene named, because the authoring view opens in the play
    // scene. It comes after sceneGiven is set, which therefore still tells only what the user
    // typed.
    if (*maker) {
      play.authoredFile = authoredFile;
      play.scene = "PlayScene";
    }
    for (const std::string& p : prefs)
      play.prefs.push_back(app::parsePrefSetting(p));
    if (!windowSize.empty())
      std::sscanf(windowSize.c_str(), "%dx%d", &window.windowWidth, &window.windowHeight);
    // Only a typed --frames limits the window. Passing the default on would close every window
    // after 120 frames, two seconds at 60 frames a second.
    if (framesOption->count() > 0) window.maxFrames = play.frames;
    window.title = "mishap";
    window.icon = "Sprite/app_icon";
    // The demo branch of a headless run returns before the authored file would be opened, so the
    // pair is refused instead of leaving the file ignored.
    if (play.authoredFile && play.demo) {
      std::cerr << "mishap: maker: --demo plays the catalogue, not an authored file\n";
      return app::kExitBadInput;
    }
    // An authored file keeps the data folder empty in both ways of playing, so a folder named here
    // would be checked and then never used. The message points to --pref, which does work with the
    // maker.
    if (play.authoredFile && play.dataDir) {
      std::cerr
          << "mishap: maker: --data-dir: the maker keeps no progress; its test play runs on preferences "
             "of its own in memory (set them with --pref)\n";
      return app::kExitBadInput;
    }
    // A script, a demo or a trace implies a run without a window even when --headless is absent:
    // only runHeadless reads these options, and playDesktop would drop them unnoticed.
    const bool automated = play.script || play.demo || play.trace;
    if (headless || automated) return app::runHeadless(play, std::cout, std::cerr);
    // Reached only for a window. The headless run reads the screenshot and handheld settings from
    // the play options, the window from its own, so an option meant for both has to be copied
    // here.
    if (play.screenshot) window.screenshot = *play.screenshot;
    window.handheld = play.handheld;
    return playDesktop(play, window);
  } catch (const std::exception& e) {
    // Catches what the chosen job lets escape, such as resources that cannot be located, so that
    // it ends as a message and exit code 1 and not as an abort.
    std::cerr << "mishap: " << e.what() << '\n';
    return app::kExitFailure;
  }
}
