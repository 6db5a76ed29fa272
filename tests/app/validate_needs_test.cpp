// Ties what the game's code looks up to what validate checks: every need in the table (game/scene_needs.h)
// and every required field and looked-up component the shipped files meet is taken away from a copy of the
// shipped resources in turn; validate must name the file, and the demo must fail without it, which shows the
// game's code really needs it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/demo.h"
#include "app/validate.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/engine_types.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"
#include "game/game_types.h"
#include "game/scene_needs.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One thing taken away: a member of a component, or a component, in one file.
struct Removal {
  std::string file;            // resource path: "Scenes/PlayScene"
  json::json_pointer at;       // the member or list entry removed
  std::string what;            // for messages
  json replacement = nullptr;  // set there instead, when not null
};

// Needs that the demo does not reach, or does not see fail: validate reports them, the demo plays on.
bool outsideTheDemo(const Removal& r) {
  if (r.file == "Scenes/ShopScene") return true;  // the demo never opens the shop
  // ...nor the level select, nor the templates of their tiles and cards
  for (const char* file : {"Scenes/LevelSelectScene", "UI/LevelTile", "UI/LookCard"})
    if (r.file == file) return true;
  // Nor the scenes of the environment's pieces, which the puzzle never loads, nor the playground's button on
  // the start panel.
  if (r.file == "Scenes/LightsDemo" || r.file == "Scenes/Playground" ||
      r.file.starts_with("PlaygroundPrefabs/") || r.what.starts_with("SceneLink."))
    return true;
  // The settings button, the hint's mask and the fail panel, which a demo that wins every level never shows.
  // A panel without its next button goes on by the game manager in the demo; a player's tap would fail.
  for (const char* path : {"/settingsUI", "/tipMask", "/failPanel", "/failbg", "/retrybtn", "/nextlevelbtn"})
    if (r.at.to_string().ends_with(path)) return true;
  // The rain that an item shows when a wrong drop rains on it: the demo drops only the answer.
  if (r.what == "Lv5CloudControl needs SpriteRenderer") return true;
  return false;
}

class Needs {
 public:
  Needs() {
    engine::WorldOptions options;
    options.resourcesRoot = MISHAP_RESOURCES;
    world_ = std::make_unique<engine::World>(std::move(options));
    engine::installEngine(*world_);  // components of the game may need the engine's (a light, a rigid body)
    game::registerGameTypes(world_->registry());
  }

  std::vector<Removal> removals() {
    std::vector<Removal> out;
    for (const auto& entry : fs::recursive_directory_iterator(MISHAP_RESOURCES)) {
      if (entry.path().extension() != ".json") continue;
      std::string file = fs::relative(entry.path(), MISHAP_RESOURCES).replace_extension().generic_string();
      if (file.starts_with("game_") || file.starts_with("Anim/")) continue;  // catalogues, clips, controllers
      const json doc = json::parse(std::ifstream(entry.path()));
      const json::json_pointer top;
      if (doc.contains("objects"))
        for (std::size_t i = 0; i < doc["objects"].size(); ++i)
          object(file, doc, top / "objects" / i, out);
      else
        object(file, doc, top, out);
      for (const game::SceneNeeds& scene : game::sceneNeeds()) {
        if (file != "Scenes/" + std::string(scene.scene)) continue;
        for (const game::SceneNeed& need : scene.needs) {
          if (need.component.empty())
            named(doc, top, std::string(need.object), [&](const json::json_pointer& p) {
              out.push_back({file, p / "name", "the scene's " + std::string(need.object), "Renamed"});
            });
          else
            every(doc, top, std::string(need.component), [&](const json::json_pointer& p) {
              out.push_back({file, p, "the scene's " + std::string(need.component)});
            });
        }
      }
    }
    return out;
  }

 private:
  void object(const std::string& file, const json& doc, const json::json_pointer& at,
              std::vector<Removal>& out) {
    const json& o = doc[at];
    if (o.contains("components"))
      for (std::size_t c = 0; c < o["components"].size(); ++c) {
        const json& spec = o["components"][c];
        const engine::ComponentType* type = world_->registry().find(spec["component"].get<std::string>());
        if (!type) continue;
        const json::json_pointer here = at / "components" / c;
        for (const engine::FieldInfo& field : type->fields())
          if (field.required && spec.contains(field.name))
            out.push_back({file, here / field.name, type->name() + "." + field.name});
        for (const engine::ComponentType::Need& need : type->needs()) {
          const engine::ComponentType* wanted = world_->registry().find(need.type);
          bool first = true;
          const auto take = [&](const json::json_pointer& p) {
            if (first) out.push_back({file, p, type->name() + " needs " + wanted->name()});
            first = false;
          };
          if (need.inChildren)
            every(doc, at, wanted->name(), take);
          else
            for (std::size_t k = 0; k < o["components"].size(); ++k)
              if (o["components"][k]["component"] == wanted->name()) take(at / "components" / k);
        }
        for (const game::TemplateFieldNeed& need : game::templateFieldNeeds())
          if (type->name() == need.component && spec.contains(std::string(need.field))) {
            const std::string named = spec[std::string(need.field)].get<std::string>();
            const json made = json::parse(std::ifstream(fs::path(MISHAP_RESOURCES) / (named + ".json")));
            for (std::size_t k = 0; k < made["components"].size(); ++k)
              if (made["components"][k]["component"] == need.carries)
                out.push_back({named, json::json_pointer("/components") / k,
                               std::string(need.component) + "." + std::string(need.field) + " carries " +
                                   std::string(need.carries)});
          }
      }
    if (o.contains("children"))
      for (std::size_t i = 0; i < o["children"].size(); ++i)
        object(file, doc, at / "children" / i, out);
  }

  // Every object of that name at or below `at`.
  static void named(const json& doc, const json::json_pointer& at, const std::string& name,
                    const std::function<void(const json::json_pointer&)>& take) {
    const json& o = doc[at];
    if (o.value("name", "") == name) take(at);
    for (const char* list : {"objects", "children"})
      if (o.contains(list))
        for (std::size_t i = 0; i < o[list].size(); ++i)
          named(doc, at / list / i, name, take);
  }

  // Every component of that name at or below `at`.
  static void every(const json& doc, const json::json_pointer& at, const std::string& name,
                    const std::function<void(const json::json_pointer&)>& take) {
    const json& o = doc[at];
    if (o.contains("objects"))
      for (std::size_t i = 0; i < o["objects"].size(); ++i)
        every(doc, at / "objects" / i, name, take);
    if (o.contains("components"))
      for (std::size_t k = 0; k < o["components"].size(); ++k)
        if (o["components"][k]["component"] == name) take(at / "components" / k);
    if (o.contains("children"))
      for (std::size_t i = 0; i < o["children"].size(); ++i)
        every(doc, at / "children" / i, name, take);
  }

  std::unique_ptr<engine::World> world_;
};

// The shipped resources with one removal made. The resources are copied once per run; each copy edits its one
// file and puts it back when done, as copying every file for each of the many removals took most of the time.
class Copy {
 public:
  explicit Copy(const Removal& r) : file_(shared().root / "resources" / (r.file + ".json")) {
    original_ = (std::stringstream() << std::ifstream(file_).rdbuf()).str();
    json doc = json::parse(original_);
    if (!r.replacement.is_null())
      doc[r.at] = r.replacement;
    else
      doc[r.at.parent_pointer()].erase(doc[r.at.parent_pointer()].is_array()
                                           ? doc[r.at.parent_pointer()].begin() + std::stoi(r.at.back())
                                           : doc[r.at.parent_pointer()].find(r.at.back()));
    std::ofstream(file_) << doc.dump(1);
  }
  ~Copy() { std::ofstream(file_, std::ios::binary) << original_; }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  std::string resources() const { return (shared().root / "resources").string(); }

 private:
  struct Shared {
    fs::path root = fs::temp_directory_path() / ("mishap-needs-" + std::to_string(::getpid()));
    Shared() {
      fs::remove_all(root);
      fs::create_directories(root);
      fs::copy(MISHAP_RESOURCES, root / "resources", fs::copy_options::recursive);
    }
    ~Shared() {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  };
  static const Shared& shared() {
    static const Shared one;
    return one;
  }

  fs::path file_;
  std::string original_;
};

// The levels a removal can show on. A template is played on the first level whose scene names it; anything
// else (the scenes, the UI) on the first four, which hold a sun level, cloud levels and a level without a
// control item. Playing all twenty-four for every removal found nothing more and took minutes.
struct DemoStretch {
  int first = 1;
  int count = 4;
};

DemoStretch stretchFor(const Removal& r) {
  const std::string name = fs::path(r.file).filename().string();
  const fs::path root = MISHAP_RESOURCES;
  const json levels = json::parse(std::ifstream(root / "game_data.json"));
  const json scenes = json::parse(std::ifstream(root / "game_level_data.json"));
  const auto names = [&](const json& scene) {
    for (const json& bg : scene.value("bgNames", json::array()))
      if (bg == name) return true;
    for (const char* list : {"controlItems", "sceneItems"})
      for (const json& item : scene.value(list, json::array()))
        if (item.value("name", "") == name) return true;
    return false;
  };
  for (std::size_t i = 0; i < levels["levels"].size(); ++i) {
    const int dataId = levels["levels"][i]["dataId"];
    for (const json& config : levels["dataConfigs"])
      if (config["id"] == dataId)
        for (const json& scene : scenes["sceneData"])
          if (scene["id"] == config["sceneId"] && names(scene)) return {static_cast<int>(i) + 1, 1};
  }
  return {};
}

// Whether the demo loses a level on the copy, or an error escapes the game while it plays (a coin flight that
// ends before paying, a panel that does not show): the game's code could not do without what was removed.
bool demoFails(const Copy& copy, const DemoStretch& stretch = {}) {
  engine::WorldOptions options;
  options.resourcesRoot = copy.resources();
  options.seed = 1;
  options.logToStderr = false;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());
  runner.world().prefs().setInt(game::G::LEVEL, stretch.first);
  app::DemoPlan plan;
  plan.levels = stretch.count;
  plan.fromStoredLevel = true;
  try {
    const std::vector<app::LevelOutcome> levels = app::runDemo(runner, "StartScene", {}, plan);
    return runner.world().failures() > 0 || levels.empty() ||
           std::any_of(levels.begin(), levels.end(), [](const app::LevelOutcome& l) { return !l.won; });
  } catch (const std::exception&) {
    return true;  // the demo's own call into the game failed
  }
}

TEST(ValidateNeeds, TheShippedResourcesPass) {
  EXPECT_THAT(app::validateResources(MISHAP_RESOURCES), ::testing::IsEmpty());
}

TEST(ValidateNeeds, EachNeedTakenAwayIsNamedByValidateAndStopsTheDemo) {
  const std::vector<Removal> removals = Needs().removals();
  // The table and the components' needs reach the files the game starts with.
  EXPECT_GE(removals.size(), 25u);
  for (const Removal& r : removals) {
    SCOPED_TRACE(r.file + " " + r.at.to_string() + " (" + r.what + ")");
    const Copy copy(r);
    const std::vector<std::string> problems = app::validateResources(copy.resources());
    ASSERT_FALSE(problems.empty());
    // A template a field names is reported at the field, with the template's name.
    EXPECT_THAT(problems, ::testing::Contains(::testing::HasSubstr(r.file)));
    if (outsideTheDemo(r)) continue;
    EXPECT_TRUE(demoFails(copy, stretchFor(r))) << r.what;
  }
}

}  // namespace

namespace {

// What earlier mutation runs (scripts/mutate) found passing validate and stopping the demo, kept as cases.
TEST(ValidateNeeds, TheMutationRunsFindsAreNamedByValidateAndStopTheDemo) {
  struct Case {
    Removal edit;
    std::string expected;  // the start of validate's line
  };
  const std::vector<Case> cases = {
      {{"game_level_data", json::json_pointer("/sceneData/1/controlItems/0/pos/y"), "an item far off", 1e9},
       "game_level_data: sceneData[1].controlItems[0].pos: (-3.5, 1e+09) lies outside the play scene's view"},
      {{"game_level_data", json::json_pointer("/sceneData/1/eventPoints/1/raidusX"), "no reach"},
       "game_level_data: sceneData[1].answer: a drop of controlItems[0] on eventPoints[1] sets off nothing"},
      {{"Scenes/PlayScene",
        json::json_pointer("/objects/4/children/1/children/2/children/3/components/2/onClick"),
        "a next button that calls nothing"},
       "Scenes/PlayScene: objects[4].children[1].components[1].nextlevelbtn: the button "
       "Canvas/Result/Success/Next "
       "does not call ResultUI.NextLevel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit.what);
    const Copy copy(c.edit);
    EXPECT_THAT(app::validateResources(copy.resources()),
                ::testing::Contains(::testing::StartsWith(c.expected)));
    EXPECT_TRUE(demoFails(copy));
  }
}

// A component list repeated a thousand times made every frame take seconds; such a file is refused where it
// is read, so validate names it and the game never plays it.
TEST(ValidateNeeds, AComponentListRepeatedIsRefusedWithTheFileAndTheMember) {
  struct Case {
    std::string file;
    json::json_pointer at;  // the list repeated
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"UI/WindBtn", json::json_pointer("/components"),
       "UI/WindBtn: components[4].component: a second Widget"},
      {"Scenes/PlayScene", json::json_pointer("/objects/4/children/1/children/2/children/3/components"),
       "Scenes/PlayScene: objects[4].children[1].children[2].children[3].components[3].component: a second "
       "Widget on one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const json original = json::parse(std::ifstream(fs::path(MISHAP_RESOURCES) / (c.file + ".json")));
    json repeated = json::array();
    for (int i = 0; i < 1000; ++i)
      for (const json& component : original[c.at])
        repeated.push_back(component);
    const Copy copy({c.file, c.at, "repeated", repeated});
    EXPECT_THAT(app::validateResources(copy.resources()),
                ::testing::Contains(::testing::HasSubstr(c.expected)));
  }
}

}  // namespace
