#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/file_watch.h"
#include "engine/math/math.h"
#include "game/authoring/authored_file.h"
#include "game/authoring/item_ghosts.h"

namespace engine {
class SceneObject;
class SpriteShape;
class Text;
class World;
}  // namespace engine

namespace game {

class LevelSceneData;
class Maker;
class SetEventPoint;

// The play scene in authoring mode, around the level maker's panel: it shows the authored scene of one file
// with each event point's drop area drawn as a circle of its radius and its index, lets the designer drag
// every authored object (control items, event points, scene items) with the mouse and change the radius of
// the event point under the pointer with the wheel, writes the moved numbers back into the file on Ctrl+S
// (AuthoredFile: nothing else in the file changes), and reads the file again when another program changes
// it. The panel's controls call the Maker; while the Maker plays the scene, only the back control shows.
// The control points of the authored scene's sprite shapes (a hill) show a handle each and can be dragged
// too; what is pinned to them follows. Those moves are not written into the file. A scene item moved away
// from its template's place, where play puts it, shows a ghost there (ItemGhosts).
//
// Lives on the root of the "UI/MakerPanel" template under the canvas:
//   MakerUI (AuthoringView)
//     Panel (Maker)  Export, Overwrite, Play, Status, File
//     Back           calls Maker.MakeScene
//     Labels         one index text per event point, made here
class AuthoringView : public engine::Component {
 public:
  static constexpr const char* kPanelTemplate = "UI/MakerPanel";
  static constexpr float kGrid = 0.01f;         // world units: drags and radii are kept to hundredths
  static constexpr float kWheelStep = 0.1f;     // world units of radius per notch
  static constexpr float kMinRadius = 0.05f;    // a smaller area could not be hit
  static constexpr int kWatchEveryFrames = 20;  // how often the file is looked at
  static constexpr float kPointGrab = 0.25f;    // world units around a shape's control point that take it
  static constexpr float kKeyStep = 0.1f;       // world units an arrow moves the picked object

  // Turns the loaded play scene of `world` into the maker on `file`: the game manager builds no level, the
  // panel goes under the canvas and the authored scene into the world. Call after the play scene's layout
  // has loaded and before its game manager starts (one frame after loadScene). Throws engine::DataError
  // naming the file and member when the authored file cannot be read.
  static AuthoringView& open(engine::World& world, const std::filesystem::path& file);

  // What the status lines say now (also on screen).
  std::string statusLine() const;
  const std::string& fileLine() const { return fileLine_; }
  bool edited() const;
  // Whether a press at this screen position would drag something (an authored object or a shape's control
  // point), or something is being dragged: for the pointer's hand.
  bool draggableAt(engine::Vec2 screen);
  // Writes the edits into the file (what Ctrl+S does); false, with the reason in the file line, when it
  // cannot.
  bool save();

  static void describe(engine::TypeBuilder<AuthoringView>& t);

 protected:
  void update() override;
  void onDestroy() override;

 private:
  // An authored object that can be moved: where it is in the file, and its values when last read or saved.
  struct Authored {
    engine::Handle<engine::SceneObject> object;
    AuthoredFile::ObjectPath path;
    engine::Vec2 saved;
    engine::Handle<SetEventPoint> point;  // for event points
    float savedRadius = 0;
  };

  // A control point of an authored sprite shape.
  struct ShapePoint {
    engine::Handle<engine::SpriteShape> shape;
    std::size_t index = 0;
  };

  void load(bool again);
  void placeHandles();
  std::optional<ShapePoint> shapePointAt(engine::Vec3 world) const;
  void placeCircles();
  void drag();
  void turnWheel();
  // The keyboard's way to move: N (Shift+N) picks an authored object, the arrows move it a tenth (Shift: a
  // hundredth), Q and E change an event point's radius by a wheel's notch.
  void moveByKeys();
  Authored* selected();
  std::string selectedLine();
  void watchFile();
  void showStatus();
  bool authoring() const;
  Authored* objectAt(engine::Vec3 world);
  Authored* pointAt(engine::Vec3 world);

  std::filesystem::path file_;
  std::optional<engine::FileWatch> watch_;
  engine::Handle<Maker> maker_;
  engine::Handle<LevelSceneData> level_;
  engine::Handle<engine::SceneObject> gizmos_;
  std::vector<Authored> authored_;
  Authored* dragged_ = nullptr;
  std::vector<engine::Handle<engine::SpriteShape>> shapes_;  // the authored scene's own shapes
  engine::Handle<engine::SceneObject> handles_;              // one small circle a control point
  ItemGhosts ghosts_;
  std::optional<ShapePoint> draggedPoint_;
  engine::Vec3 grabOffset_;
  std::size_t selected_ = static_cast<std::size_t>(-1);  // the object the keys move; none at first
  bool reloadPending_ = false;
  std::string fileLine_;
};

// Tells the engine's pointer shape what the player can drag: the control item, or in the level maker what
// the maker drags.
void tellWhatCanBeDragged(engine::World& world);

}  // namespace game
