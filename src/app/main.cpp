// mishap: the command line. Starts the game with a window, or headless for tests and automation.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/data_folder.h"
#include "game/game_types.h"

#ifndef MISHAP_DEFAULT_RESOURCES
#define MISHAP_DEFAULT_RESOURCES "resources"
#endif

int main(int argc, char** argv) {
  CLI::App app{"mishap: drag the weather onto the scene and make an accident."};
  app.set_version_flag("--version", std::string("mishap ") + MISHAP_VERSION);

  bool headless = false;
  int frames = 120;
  std::optional<std::string> dataDir;
  std::string resources = MISHAP_DEFAULT_RESOURCES;
  std::optional<std::uint64_t> seed;
  app.add_flag("--headless", headless, "Run without a window (for tests and automation)");
  app.add_option("--frames", frames, "Frames to run headless, at 1/60 s each")
      ->check(CLI::Range(0, 10'000'000));
  app.add_option("--data-dir", dataDir,
                 "Folder of the player's data (default: $MISHAP_DATA_DIR, else $XDG_DATA_HOME/mishap, else "
                 "~/.local/share/mishap)");
  app.add_option("--resources", resources, "Folder of the game's resources")->check(CLI::ExistingDirectory);
  app.add_option("--seed", seed, "Seed of the random numbers, to replay a run");
  CLI11_PARSE(app, argc, argv);

  try {
    engine::WorldOptions options;
    options.resourcesRoot = resources;
    options.dataFolder = engine::resolveDataFolder(dataDir);
    options.seed = seed;
    engine::HeadlessRunner runner(std::move(options));
    game::registerGameTypes(runner.world().registry());
    if (!headless) runner.log().info("the desktop window is not built yet; running headless instead");
    runner.world().loadScene("StartScene");
    runner.step(frames);
    runner.log().info("ran {} frames headless in the scene \"{}\"", frames, runner.world().sceneName());
  } catch (const std::exception& e) {
    std::cerr << "mishap: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
