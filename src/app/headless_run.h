#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/script.h"
#include "app/start_settings.h"
#include "engine/math/math.h"

namespace engine {
class World;
}

namespace app {

// Exit codes of the command line.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;       // the game failed, or the demo lost a level
inline constexpr int kExitBadInput = 2;      // a bad option or script
inline constexpr int kExitExpectFailed = 3;  // the script ran to its end, but an expectation failed

struct HeadlessOptions {
  std::string resources = "resources";
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;  // unset: a random one, reported in the trace's "run_started"
  static constexpr const char* kStartScene = "StartScene";
  std::string scene = kStartScene;
  bool sceneGiven = false;  // by --scene: then even the start scene is the user's choice, not the game's
  std::optional<std::string> script;
  std::optional<std::string> trace;  // a file, or "-" for the standard output
  int frames = 120;                  // without a script and without the demo
  bool demo = false;
  std::optional<int> demoLevels;  // the demo plays this many levels, round the catalogue; else each once
  bool demoContinue = false;      // the demo goes on from the stored level instead of level 1
  bool dev = false;               // the developer panel in the play scene
  bool handheld = false;          // play as on a handheld touch screen (on-screen controls show)
  bool logToStderr = true;
  std::optional<std::string> screenshot;  // a PNG of the last frame, after a frames or script run
  std::vector<PrefSetting> prefs;         // set before the game starts; without a data folder, in memory
  std::optional<std::string> now;         // the game's date, "YYYY-MM-DDTHH:MM:SS" (checked by parseNow)
  // The level maker on this authored scene file: the play scene in authoring mode (scene is PlayScene).
  std::optional<std::string> authoredFile;
};

// The screen pixel of a script position: as given, or a world position through the main camera as it is now.
// Throws std::runtime_error when a world position meets a scene without a main camera.
engine::Vec2 screenPosition(const engine::World& world, const ScriptPosition& at);

// Runs the game without a window as the options say. Messages for the user go to `err`, the demo's level
// lines to `out` (to `err` when the trace takes `out`). Returns the exit code.
int runHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
