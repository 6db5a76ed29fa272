/*
 * Reads the given scene files into one headless world, then either saves each level through a
 * Maker or prints its record as JSON. runMake works in two passes: it places every readable file
 * first, steps the world once, and then handles the placed levels sorted by id. A file that cannot
 * be read costs its own line and the exit code while the others go on, but catalogues that cannot
 * be loaded end the run before a scene file is opened.
 */
#include "app/make.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "app/headless_run.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_error.h"
#include "game/authoring/authored_scene.h"
#include "game/authoring/interrupted_saves.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/maker.h"
#include "game/data/catalogue_json.h"
#include "game/data/g.h"
#include "game/game_types.h"

namespace app {

namespace {

// Carries a placed level from the reading pass to the saving pass, with the file name its output
// line needs. The pointer does not own the level; the list is destroyed before the runner and its
// world.
struct Authored {
  std::string file;  // as given
  game::LevelSceneData* level = nullptr;
  int id = 0;
};

// The line for a save, and whether it was refused.
std::pair<std::string, bool> describe(game::Maker::SaveResult result, const game::Maker& maker,
                                      const std::string& catalogue, bool cover) {
  using R = game::Maker::SaveResult;
  const int id = maker.sceneData.id;
  switch (result) {
    case R::Added:
      return {fmt::format("scene {} added to {}", id, catalogue), false};
    case R::Replaced:
      return {fmt::format("scene {} overwritten in {}", id, catalogue), false};
    case R::NoAnswer:
      return {fmt::format("not saved: {} (no event of scene {} is a death)", maker.dataStr, id), true};
    case R::IdTaken:
      // The hint appears just when cover was not given, since otherwise the option is already in
      // force.
      return {fmt::format("not saved: scene {} is already in {}{}", id, catalogue,
                          cover ? "" : " (--cover overwrites it)"),
              true};
    case R::Breaks: {
      std::string line = fmt::format("not saved: with scene {} the catalogue would fail validate:", id);
      for (const std::string& p : maker.problems)
        line += "\n  " + p;
      return {line, true};
    }
    // For these the maker's own message is the whole line, returned below as a refusal. runMake
    // handles Unreadable before it calls here.
    case R::IdsNotARun:
    case R::Unreadable:
    case R::NotWritten:
      break;
  }
  return {maker.dataStr, true};
}

// "FILE: cannot be read: why", without naming the file twice when the error already does.
std::string unreadable(const std::string& file, const std::string& why) {
  // With file `a.json`, the errors `bad id` and `a.json: bad id` both come out as `a.json: cannot
  // be read: bad id`.
  const std::string prefix = file + ": ";
  return prefix + "cannot be read: " + (why.starts_with(prefix) ? why.substr(prefix.size()) : why);
}

}  // namespace

int runMake(const MakeOptions& options, std::ostream& out, std::ostream& err) {
  engine::WorldOptions worldOptions;
  worldOptions.resourcesRoot = options.resources;
  worldOptions.logToStderr = false;
  engine::HeadlessRunner runner(std::move(worldOptions));
  engine::World& world = runner.world();
  game::registerGameTypes(world.registry());
  game::DataCenter& dc = game::G::dc(world);
  for (const auto& removed : game::RemoveInterruptedSaves(world))
    err << "mishap make: removed " << removed.string() << ", left by a save that was cut short\n";
  // Printing does not load the catalogues here, so one that cannot be read does not stop it.
  if (!options.print) {
    try {
      dc.Load();
    } catch (const std::exception& e) {
      err << "mishap make: the catalogues cannot be read: " << e.what() << '\n';
      return kExitBadInput;
    }
  }

  int code = kExitOk;
  std::vector<Authored> authored;
  for (const auto& file : options.files) {
    try {
      const auto scene = game::ReadAuthoredScene(world, file);
      game::LevelSceneData& level = game::PlaceAuthoredScene(world, *scene);
      authored.push_back({file.string(), &level, level.id});
    } catch (const engine::DataError& e) {
      // The file never enters the list, so the second pass does not see it.
      out << unreadable(file.string(), e.what()) << '\n';
      code = kExitBadInput;
    }
  }
  // The authored objects start as they would in the maker's window before anything is built from them.
  runner.step();

  // In id order, so that a batch of new scenes (Scene1 ... Scene12) fills the run 1..N however the shell
  // sorted the names.
  std::stable_sort(authored.begin(), authored.end(),
                   [](const Authored& a, const Authored& b) { return a.id < b.id; });
  const std::string catalogue = dc.gameLevelDataFile().string();
  for (const Authored& a : authored) {
    if (options.print) {
      try {
        out << game::writeRecord(a.level->GetLevelSceneData()) << '\n';
      } catch (const engine::DataError& e) {
        out << unreadable(a.file, e.what()) << '\n';
        code = kExitBadInput;
      }
      continue;
    }
    // Each file gets a new Maker, so the message, problems and warnings printed for it come from
    // its own save.
    game::Maker& maker = world.createObject("Maker").addComponent<game::Maker>();
    maker.level = a.level;
    const game::Maker::SaveResult result = maker.SaveData(options.cover);
    if (result == game::Maker::SaveResult::Unreadable) {
      out << unreadable(a.file, maker.dataStr) << '\n';
      code = kExitBadInput;
      continue;
    }
    const auto [line, refused] = describe(result, maker, catalogue, options.cover);
    out << a.file << ": " << line << '\n';
    for (const std::string& warning : maker.warnings)
      out << a.file << ": warning: " << warning << '\n';
    // The larger code wins, so an earlier kExitBadInput survives a later refusal as long as it is
    // the higher number.
    if (refused) code = std::max(code, kExitFailure);
  }
  return code;
}

}  // namespace app
