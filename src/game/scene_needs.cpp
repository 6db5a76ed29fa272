/*
 * Checks the game's scenes, templates and materials as data, without starting a level. CheckScenes
 * runs three passes of NeedsChecker over one world. The first two load files through the world's
 * resources and turn load errors into problem lines; the last walks the prototypes those resources
 * then hold, so it has to come after them. The tables at the top give the game's own expectations,
 * which are compared with the component specs in the files. Problems from all passes go through
 * report() into one list that the caller receives.
 */
#include "game/scene_needs.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_check.h"
#include "engine/core/needs_check.h"
#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/render/material.h"
#include "game/actors/action_names_check.h"
#include "game/data/scenes.h"

namespace game {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. An empty {} in a row switches that part of the test off. The camera rows refuse
// `isMain` only when the layout sets it to `false`; a camera that leaves it out still counts.
const std::vector<SceneNeeds>& sceneNeeds() {
  static const std::vector<SceneNeeds> table = {
      {Scenes::START_SCENE, {{"Prepare", {}, {}, {}, "the boot never loads the play scene"}}},
      {Scenes::PLAY_SCENE,
       {{"GameManager", {}, "isMakeScene", "true", "no level starts"},
        {"GameScene", {}, {}, {}, "the level's scene is never built"},
        {"Camera",
         {},
         "isMain",
         "false",
         "no main camera: nothing is drawn and no pointer reaches the scene"},
        {{}, kCanvas, {}, {}, "the reward coins have nothing to fly over"}}},
      {Scenes::SHOP_SCENE,
       {{"Camera",
         {},
         "isMain",
         "false",
         "no main camera: nothing is drawn and no pointer reaches the scene"}}},
      {Scenes::LEVEL_SELECT_SCENE,
       {{"Camera",
         {},
         "isMain",
         "false",
         "no main camera: nothing is drawn and no pointer reaches the scene"},
        {"LevelSelectUI", {}, {}, {}, "no level can be chosen"}}},
  };
  return table;
}

// Read by templateFields(): the template named in `flyCoinPrefab` must have a FlyCoin, or a type
// derived from it, on its root.
const std::vector<TemplateFieldNeed>& templateFieldNeeds() {
  static const std::vector<TemplateFieldNeed> table = {
      {"GameManager", "flyCoinPrefab", "FlyCoin"},
  };
  return table;
}

// Read by buttons(): the component serves twice, as the owner of the field and as the target that
// the button's call must name.
const std::vector<ButtonNeed>& buttonNeeds() {
  static const std::vector<ButtonNeed> table = {
      {"ResultUI", "nextlevelbtn", "NextLevel"},
  };
  return table;
}

namespace {

using Node = engine::Prototype::Node;
using Spec = engine::Prototype::ComponentSpec;

// Climbs by parent index until it falls below zero, past a root. One inactive ancestor is enough
// to hide the node, even when the node's own flag is set.
bool activeInFile(const engine::Prototype& p, std::size_t node) {
  for (int at = static_cast<int>(node); at >= 0; at = p.nodes()[static_cast<std::size_t>(at)].parent)
    if (!p.nodes()[static_cast<std::size_t>(at)].active) return false;
  return true;
}

// Types derived from `wanted` count too. Unlike met(), this ignores whether the component is
// enabled.
bool carries(const Node& node, const engine::ComponentType& wanted) {
  return std::any_of(node.components.begin(), node.components.end(),
                     [&](const Spec& c) { return c.type->derivesFrom(wanted); });
}

// Whether the layout holds the component where the need asks, as the game would find it.
bool met(const engine::Prototype& layout, const SceneNeed& need, const engine::ComponentType* wanted) {
  for (std::size_t n = 0; n < layout.nodes().size(); ++n) {
    const Node& node = layout.nodes()[n];
    if (!need.object.empty() && node.name != need.object) continue;
    if (!activeInFile(layout, n)) continue;
    // A null `wanted` means here that the need names no component; layoutNeeds() has already
    // dropped needs whose type the registry does not know.
    if (!wanted) return true;  // the object is all that is looked up
    for (const Spec& spec : node.components) {
      if (!spec.type->derivesFrom(*wanted) || !spec.enabled) continue;
      // The field is compared as JSON text. A match rules out this component alone: the search
      // goes on, so a second camera without `isMain` set to `false` still meets the need.
      if (!need.field.empty())
        if (const auto v = spec.given.find(need.field); v != spec.given.end() && v->second == need.forbidden)
          continue;
      return true;
    }
  }
  return false;
}

// Keeps a reference to the world, which must outlive the checker. The passes share what the
// world's resources have loaded as well as the list of problems.
class NeedsChecker {
 public:
  explicit NeedsChecker(engine::World& world) : world_(world) {}

  void scenes() {
    // These names go in whether or not their files exist, so a missing one shows up as a load
    // error. Other scenes, the level selection among them, are checked when the folder holds their
    // file; the set merges the duplicates.
    std::set<std::string> names = {Scenes::START_SCENE, Scenes::PLAY_SCENE, Scenes::SHOP_SCENE};
    const std::filesystem::path folder = world_.resources().root() / "Scenes";
    std::error_code ec;
    // With `ec` given, a folder that cannot be opened yields an empty range instead of an
    // exception, and the three names above are still tried.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
      if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    for (const std::string& name : names) {
      const std::string path = "Scenes/" + name;
      std::shared_ptr<const engine::Prototype> layout;
      try {
        layout = world_.resources().load<engine::Prototype>(path);
      } catch (const std::exception& e) {
        // A layout that fails to load costs one line, and the remaining scenes are still checked.
        report(e.what());
        continue;
      }
      for (const SceneNeeds& scene : sceneNeeds())
        if (scene.scene == name) layoutNeeds(*layout, scene);
    }
  }

  // Every template of the template folders, and every material, whether or not a shipped file names it yet:
  // a designer's next level may, and the schemas check them all.
  void templates() {
    const std::filesystem::path root = world_.resources().root();
    std::vector<std::string> paths = {"point"};
    for (const char* folder :
         {"BgPrefabs", "ControlPrefabs", "ItemPrefabs", "PlaygroundPrefabs", "UI", "Materials"}) {
      std::error_code ec;
      // The error code form of increment keeps a missing or unreadable folder from throwing; the
      // loop over that folder just ends.
      for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
          paths.push_back(std::filesystem::relative(it->path(), root).replace_extension().generic_string());
    }
    // Directory order is unspecified, so sorting keeps the order of the loads, and of their
    // problem lines, the same from run to run.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
      // This matters for "point", which is listed without a look at the disk; the other paths were
      // found there a moment ago.
      if (!std::filesystem::exists(root / (path + ".json"))) continue;
      try {
        if (path.starts_with("Materials/"))
          world_.resources().load<engine::Material>(path);
        else
          world_.resources().load<engine::Prototype>(path);
      } catch (const std::exception& e) {
        report(e.what());
      }
    }
  }

  // Every template and layout loaded by now: what their components need, and the templates their fields name.
  void loaded() {
    // Loading a field's template may load more; go on until nothing new comes.
    std::set<std::string> seen;
    // If template A names B in a field and B was not loaded yet, B turns up when the list is read
    // again. A last pass that inserts nothing ends the loop.
    for (bool more = true; more;) {
      more = false;
      for (const auto& [path, prototype] : world_.resources().loaded<engine::Prototype>()) {
        // Paths already seen are skipped, so two templates that name each other cannot keep the
        // loop going.
        if (!seen.insert(path).second) continue;
        more = true;
        for (std::string& p : engine::checkNeeds(*prototype, world_.registry()))
          report(std::move(p));
        for (std::string& p : engine::checkAnimatorCurves(*prototype, world_.registry(), world_.resources()))
          report(std::move(p));
        for (std::string& p : CheckActionNames(*prototype, world_.registry(), world_.resources()))
          report(std::move(p));
        // This is the step that loads further templates, and so the reason for the outer loop.
        templateFields(*prototype);
        buttons(*prototype);
      }
    }
  }

  std::vector<std::string> problems;

 private:
  void report(std::string line) {
    // The insert copies the line before the move empties it. Lines are compared by their whole
    // text, and the first one keeps its place in the list.
    if (reported_.insert(line).second) problems.push_back(std::move(line));
  }

  void layoutNeeds(const engine::Prototype& layout, const SceneNeeds& scene) {
    for (const SceneNeed& need : scene.needs) {
      const engine::ComponentType* wanted =
          need.component.empty() ? nullptr : world_.registry().find(need.component);
      // A type unknown to the registry cannot be judged. Without this line its null pointer would
      // pass into met() and be taken for a need of the object alone.
      if (!need.component.empty() && !wanted) continue;
      if (met(layout, need, wanted)) continue;
      if (!wanted) {
        report(fmt::format("{}: objects: no active object \"{}\"; {}", layout.file(), need.object, need.why));
        continue;
      }
      // Both phrases bring their own leading space and vanish when unused. A camera row gives "no
      // active, enabled Camera (with isMain not false); no main camera: ...".
      std::string where =
          need.object.empty() ? std::string() : fmt::format(" on an object \"{}\"", need.object);
      std::string unless =
          need.field.empty() ? std::string() : fmt::format(" (with {} not {})", need.field, need.forbidden);
      report(fmt::format("{}: objects: no active, enabled {}{}{}; {}", layout.file(), need.component, where,
                         unless, need.why));
    }
  }

  // The node a field's object path names, as the file's reader resolves it; -1 when none.
  static int resolve(const engine::Prototype& p, std::size_t owner, const std::string& path) {
    // -1 stands for the level above the roots, so a path without a leading "." is looked up from
    // the roots down. An empty path leaves it at -1, which means no node.
    int node = -1;
    std::size_t at = 0;
    if (path == "." || path.starts_with("./")) {
      node = static_cast<int>(owner);
      // For "." the position is already at the end, so the loop is skipped and the owner itself is
      // the answer.
      at = path == "." ? path.size() : 2;
    }
    while (at < path.size()) {
      // On the last name find() gives npos, which min() cuts to the path's length. "Panel/Btn" (9
      // characters) is read as 0 to 5, then 6 to 9; the position then becomes 10 and the loop
      // ends.
      const std::size_t end = std::min(path.find('/', at), path.size());
      const std::string_view name(path.data() + at, end - at);
      int next = -1;
      // Among children of the same name, the first in file order wins.
      for (std::size_t i = 0; i < p.nodes().size() && next < 0; ++i)
        if (p.nodes()[i].parent == node && p.nodes()[i].name == name) next = static_cast<int>(i);
      if (next < 0) return -1;
      node = next;
      at = end + 1;
    }
    return node;
  }

  void buttons(const engine::Prototype& prototype) {
    for (std::size_t n = 0; n < prototype.nodes().size(); ++n)
      for (const Spec& spec : prototype.nodes()[n].components)
        for (const ButtonNeed& need : buttonNeeds()) {
          // The type name must match exactly here, whereas met() also accepts derived types.
          if (spec.copied || spec.type->name() != need.component) continue;
          const auto value = spec.given.find(need.field);
          if (value == spec.given.end()) continue;  // an unset field is the component's own need
          // Given values are JSON text. With exceptions turned off, text that does not parse
          // becomes a discarded value, which fails is_string() and is skipped.
          const nlohmann::json path = nlohmann::json::parse(value->second, nullptr, false);
          if (!path.is_string()) continue;
          const int button = resolve(prototype, n, path.get<std::string>());
          if (button < 0) continue;
          // Stays false when the node has no Button at all, so that case is reported as well. One
          // matching call in one Button is enough.
          bool calls = false;
          for (const Spec& b : prototype.nodes()[static_cast<std::size_t>(button)].components) {
            if (b.type->name() != "Button") continue;
            const auto onClick = b.given.find("onClick");
            if (onClick == b.given.end()) continue;
            const nlohmann::json list = nlohmann::json::parse(onClick->second, nullptr, false);
            // Entries are tested with is_object() before value(), which throws on anything but an
            // object; the order of the && terms matters.
            if (list.is_array())
              for (const auto& call : list)
                calls = calls || (call.is_object() && call.value("operation", "") == need.operation &&
                                  call.value("component", "") == need.component);
          }
          if (!calls)
            report(fmt::format("{}: {}.{}: the button {} does not call {}.{}; {}", prototype.file(),
                               spec.member, need.field, path.get<std::string>(), need.component,
                               need.operation, "its taps do nothing"));
        }
  }

  void templateFields(const engine::Prototype& prototype) {
    for (const Node& node : prototype.nodes())
      for (const Spec& spec : node.components)
        for (const TemplateFieldNeed& need : templateFieldNeeds()) {
          if (spec.copied || spec.type->name() != need.component) continue;
          const auto value = spec.given.find(need.field);
          if (value == spec.given.end()) continue;  // an unset field is the component's own need
          const nlohmann::json path = nlohmann::json::parse(value->second, nullptr, false);
          if (!path.is_string()) continue;
          try {
            // A failed load throws and is reported below under the field that names the template,
            // so the line points at the place to edit.
            const auto made = world_.resources().load<engine::Prototype>(path.get<std::string>());
            const engine::ComponentType* wanted = world_.registry().find(need.carries);
            // Without a registered `carries` type, only the load is checked. The test for roots
            // must come before front(), which is undefined on an empty list.
            if (wanted && !made->roots().empty() && !carries(made->nodes()[made->roots().front()], *wanted))
              report(fmt::format("{}: {}.{}: the template {} has no {} on its root", prototype.file(),
                                 spec.member, need.field, made->file(), need.carries));
          } catch (const std::exception& e) {
            report(fmt::format("{}: {}.{}: {}", prototype.file(), spec.member, need.field, e.what()));
          }
        }
  }

  engine::World& world_;
  std::set<std::string> reported_;
};

}  // namespace

std::vector<std::string> CheckScenes(engine::World& world) {
  NeedsChecker checker(world);
  checker.scenes();
  checker.templates();
  checker.loaded();
  // `problems` is a member, so a plain return would copy it.
  return std::move(checker.problems);
}

}  // namespace game
