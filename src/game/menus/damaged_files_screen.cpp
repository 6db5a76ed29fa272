/*
 * Replaces everything in the world with a plain message screen when a data error arrives. install
 * adds a handler to the world's onBadData, the handler calls show, and show clears the scene and
 * then builds a canvas, texts and a quit button with the two local helpers. fileName turns the
 * error's resource path into a name to print. The name of the root object is what tells show that
 * the screen is already up.
 */
#include "game/menus/damaged_files_screen.h"

#include <memory>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/data_error.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace game {

namespace {

constexpr engine::Color kBackground = {0.11f, 0.13f, 0.19f, 1};
constexpr engine::Color kPlain = {0.94f, 0.95f, 0.97f, 1};
constexpr engine::Color kFile = {1.0f, 0.84f, 0.35f, 1};
constexpr engine::Color kDetail = {0.70f, 0.73f, 0.80f, 1};
constexpr engine::Color kButton = {0.85f, 0.30f, 0.25f, 1};
constexpr int kSortOrder = 10000;  // over any canvas a layout may have left

// Makes a child that takes no presses, placed relative to its parent. The quit button switches
// presses on again for itself.
engine::SceneObject& widget(engine::World& world, const char* name, engine::SceneObject& parent,
                            engine::Vec2 size, engine::Vec2 at) {
  engine::SceneObject& o = world.createObject(name, &parent);
  auto& w = o.addComponent<engine::Widget>();
  w.size = size;
  w.raycastTarget = false;
  o.setLocalPosition({at.x, at.y, 0});
  return o;
}

void text(engine::World& world, const char* name, engine::SceneObject& parent, engine::Vec2 size,
          engine::Vec2 at, std::string words, float fontSize, engine::Color colour) {
  auto& t = widget(world, name, parent, size, at).addComponent<engine::Text>();
  t.text = std::move(words);
  t.fontSize = fontSize;
  t.color = colour;
}

}  // namespace

// A file that is found is named by its path below the resource root. Otherwise a path without a
// dot gets a suffix, so "game_level_data" becomes "game_level_data.json", and one with a dot is
// returned unchanged.
std::string DamagedFilesScreen::fileName(engine::World& world, const std::string& resourcePath) {
  if (resourcePath.empty()) return "(unnamed)";
  try {
    static const std::vector<std::string> kTextFiles = {".json"};
    if (const auto file = world.resources().find(resourcePath, kTextFiles))
      return std::filesystem::relative(*file, world.resources().root()).generic_string();
  } catch (const std::exception&) {
    // A path the resources refuse is shown as the error named it.
  }
  // A missing file: the name it should have, for a layout or a catalogue the game's JSON.
  return resourcePath.find('.') == std::string::npos ? resourcePath + ".json" : resourcePath;
}

void DamagedFilesScreen::install(engine::World& world) {
  auto previous = world.onBadData;
  world.onBadData = [&world, previous](const engine::DataError& error) {
    // The handler that was set before still runs, and runs first, so the screen adds to it and
    // does not replace it.
    if (previous) previous(error);
    show(world, error);
  };
}

void DamagedFilesScreen::show(engine::World& world, const engine::DataError& error) {
  // A root already being destroyed does not count, so a new screen can be built in the frame in
  // which an old one goes.
  for (const auto& root : world.roots())
    if (root->name() == kRoot && !root->destroying()) return;
  const std::string file = fileName(world, error.file());
  world.log().info("the damaged-files screen names {}", file);
  // Nothing of the scene stays in sight or takes input: the objects go at the end of the frame, hidden now.
  std::vector<engine::SceneObject*> scene;
  // The pointers are copied out first, so that the walk over the world's roots is finished before
  // any object is switched off or destroyed.
  for (const auto& root : world.roots())
    scene.push_back(root.get());
  for (engine::SceneObject* o : scene) {
    o->setActive(false);
    o->destroy();
  }

  // Made after the clearing loop; made earlier, it would be among the roots destroyed there.
  engine::SceneObject& root = world.createObject(kRoot);
  root.keepAcrossScenes();
  root.addComponent<engine::Canvas>().sortOrder = kSortOrder;
  engine::SceneObject& back = world.createObject("Background", &root);
  auto& backWidget = back.addComponent<engine::Widget>();
  backWidget.size = {4000, 4000};  // beyond any screen's shape
  back.addComponent<engine::Image>().color = kBackground;

  text(world, "Title", root, {960, 240}, {0, 640}, kTitle, 80, kPlain);
  text(world, "Reason", root, {960, 90}, {0, 420}, "This file cannot be read:", 46, kPlain);
  text(world, "File", root, {960, 110}, {0, 320}, file, 54, kFile);
  // The member, when the error names one, goes in front: "levels" and "expected a number" print as
  // "levels: expected a number".
  text(world, "Detail", root, {900, 300}, {0, 100},
       error.member().empty() ? error.message() : error.member() + ": " + error.message(), 34, kDetail);
  text(world, "WayOut", root, {900, 260}, {0, -200}, kWayOut, 46, kPlain);

  engine::SceneObject& quit = widget(world, "Quit", root, {420, 150}, {0, -520});
  // The helper left presses off. The label made below keeps them off, so it does not take the
  // press meant for the button under it.
  quit.getComponent<engine::Widget>()->raycastTarget = true;
  quit.addComponent<engine::Image>().color = kButton;
  auto& button = quit.addComponent<engine::Button>();
  button.cancel = true;  // Escape quits too
  button.addListener([&world] { world.requestQuit(); });
  text(world, "Label", quit, {420, 150}, {0, 0}, "QUIT", 60, kPlain);
}

}  // namespace game
