// mishap: the command line. Plays the game, or checks the catalogues for level designers.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/io/data_folder.h"
#include "engine/io/resources.h"
#include "game/data/catalogue_check.h"
#include "game/data/data_manager.h"
#include "game/game_types.h"
#include "game/puzzle/scene_assets_check.h"

#ifndef MISHAP_DEFAULT_RESOURCES
#define MISHAP_DEFAULT_RESOURCES "resources"
#endif

namespace {

struct PlayOptions {
  bool headless = false;
  int frames = 120;
  std::optional<std::string> dataDir;
  std::optional<std::uint64_t> seed;
};

int play(const PlayOptions& o, const std::string& resources) {
  engine::WorldOptions options;
  options.resourcesRoot = resources;
  options.dataFolder = engine::resolveDataFolder(o.dataDir);
  options.seed = o.seed;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());
  if (!o.headless) runner.log().info("the desktop window is not built yet; running headless instead");
  runner.world().loadScene("StartScene");
  runner.step(o.frames);
  runner.log().info("ran {} frames headless in the scene \"{}\"", o.frames, runner.world().sceneName());
  return 0;
}

// Reads both catalogues and prints every broken expectation, one a line, then checks that every template,
// clip and picture the scenes name can be made; non-zero when there is any problem.
int validate(const std::string& resources) {
  engine::WorldOptions options;
  options.resourcesRoot = resources;
  options.logToStderr = false;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());
  auto problems = game::CheckCatalogues(runner.world().resources());
  try {
    if (const auto gld = game::DataManager::GetInstance().ReadObject<game::GameLevelData>(
            runner.world().resources(), "game_level_data"))
      for (auto& p : game::CheckSceneAssets(runner.world(), *gld))
        problems.push_back(std::move(p));
  } catch (const std::exception&) {
    // Already reported by the catalogue check.
  }
  for (const auto& p : problems)
    std::cout << p << '\n';
  if (problems.empty()) {
    std::cout << "the catalogues under " << resources << " are consistent\n";
    return 0;
  }
  std::cout << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " found\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"mishap: drag the weather onto the scene and make an accident."};
  app.set_version_flag("--version", std::string("mishap ") + MISHAP_VERSION);

  std::string resources = MISHAP_DEFAULT_RESOURCES;
  app.add_option("--resources", resources, "Folder of the game's resources")
      ->check(CLI::ExistingDirectory)
      ->capture_default_str();

  PlayOptions playOptions;
  app.add_flag("--headless", playOptions.headless, "Run without a window (for tests and automation)");
  app.add_option("--frames", playOptions.frames, "Frames to run headless, at 1/60 s each")
      ->check(CLI::Range(0, 10'000'000))
      ->capture_default_str();
  app.add_option("--data-dir", playOptions.dataDir,
                 "Folder of the player's data (default: $MISHAP_DATA_DIR, else $XDG_DATA_HOME/mishap, else "
                 "~/.local/share/mishap)");
  app.add_option("--seed", playOptions.seed, "Seed of the random numbers, to replay a run");

  CLI::App* check = app.add_subcommand(
      "validate", "Check the level and scene catalogues; prints each problem with its file and member path");
  check->add_option("--resources", resources, "Folder of the game's resources")
      ->check(CLI::ExistingDirectory);

  CLI11_PARSE(app, argc, argv);
  try {
    if (*check) return validate(resources);
    return play(playOptions, resources);
  } catch (const std::exception& e) {
    std::cerr << "mishap: " << e.what() << '\n';
    return 1;
  }
}
