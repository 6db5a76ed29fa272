/*
 * Opens one authored scene for editing in the running world and carries each change from input to
 * screen to disk. open checks the play scene, puts up the panel and calls load, which reads the
 * file, places the scene and pairs each movable object with its place in the JSON. After that
 * update runs the frame: input moves objects or radii, save writes those that differ from their
 * last read or saved values, watchFile may load again, and the circles, handles and status lines
 * are redrawn from the result. The list in authored_ is the shared state: dragged_ points into it
 * and selected_ indexes it, so whatever rebuilds the list must mind both.
 */
#include "game/authoring/authoring_view.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/data_error.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/pointer_shape.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/authoring/authored_scene.h"
#include "game/authoring/interrupted_saves.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/maker.h"
#include "game/authoring/set_event_point.h"
#include "game/flow/game_manager.h"
#include "game/puzzle/draggable_under_pointer.h"

namespace game {

namespace {

constexpr engine::Color kAreaEdge = {0.95f, 0.42f, 0.05f, 1};
constexpr engine::Color kAreaFill = {1, 0.6f, 0.1f, 0.12f};
constexpr int kGizmoLayer = 100;     // above every scene sprite
constexpr float kGrabRadius = 0.3f;  // an event point of a smaller area can still be taken by its centre
constexpr engine::Color kHandleFill = {1, 1, 1, 0.85f};
constexpr float kHandleRadius = 0.12f;

// The nearest hundredth, as the float that its decimal text reads as: 240 hundredths are 2.4, where
// 240 * 0.01f would be 2.3999999 and be written so.
float snap(float v) {
  // The scaling and rounding run in double, and the cast to float comes last, so the result is the
  // float nearest to the two-decimal number.
  const double hundredths = std::round(static_cast<double>(v) * 100);
  const auto s = static_cast<float>(hundredths / 100);
  // Negative zero compares equal to zero, so this also turns a rounded -0.001 into plain 0.
  return s == 0 ? 0.0f : s;  // no "-0" in the file
}

// A number moved from `from` towards `to`, on the grid; one that the move leaves in the same hundredth keeps
// its value as it was read, so that a coordinate nobody changed is written back as it was (also one written
// by hand more finely than the grid).
float moveTo(float from, float to) {
  // With from 1.234, a move to 1.231 stays in hundredth 1.23 and returns 1.234 untouched, while a
  // move to 1.236 returns 1.24.
  const float s = snap(to);
  return s == snap(from) ? from : s;
}

// An event point's radius after the wheel turned by `notches`.
float resized(float radius, float notches) {
  // The lower bound is applied after snapping: a radius of 0.1 turned down one notch comes to 0
  // and is raised to 0.05.
  return std::max(AuthoringView::kMinRadius, moveTo(radius, radius + notches * AuthoringView::kWheelStep));
}

engine::Vec2 planar(engine::Vec3 v) {
  return {v.x, v.y};
}

// Depth is left out, so objects at different z are picked by where they lie in the scene plane
// alone.
float planarDistance(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Gives null both when the path finds no object and when that object has no Text, so callers can
// skip a line the panel lacks.
engine::Text* textAt(engine::SceneObject& under, std::string_view path) {
  engine::SceneObject* object = under.find(path);
  return object ? object->getComponent<engine::Text>() : nullptr;
}

}  // namespace

// Checks what it needs from the play scene before changing anything, then sets the manager's flag,
// which has to happen before the manager starts. The returned reference belongs to the panel
// object in the world, not to the caller.
AuthoringView& AuthoringView::open(engine::World& world, const std::filesystem::path& file) {
  GameManager* manager = GameManager::instance.get();
  engine::SceneObject* canvas = world.find("Canvas");
  if (!manager || !canvas)
    throw std::runtime_error("the maker needs the play scene, with its game manager and canvas");
  manager->isMakeScene = true;
  world.setEditing(true);
  engine::SceneObject& ui = world.instantiate(kPanelTemplate, canvas);
  AuthoringView* view = ui.getComponent<AuthoringView>();
  engine::SceneObject* panel = ui.findChild("Panel");
  if (!view || !panel || !panel->getComponent<Maker>())
    throw engine::DataError(kPanelTemplate, "",
                            "the maker's panel needs an AuthoringView and a Panel with the Maker");
  view->file_ = file;
  view->maker_ = panel->getComponent<Maker>();
  RemoveInterruptedSaves(world, &file);
  // A first read that fails takes the new panel down again and passes the error on, so no maker is
  // left without a scene.
  try {
    view->load(false);
  } catch (...) {
    ui.destroy();
    throw;
  }
  // The watch exists only once the first load has succeeded; until then watchFile returns at once
  // and save has nothing to rebase.
  view->watch_.emplace(file);
  // Authoring shows the scene alone: no start panel, no play HUD, until the Maker plays it.
  if (engine::SceneObject* prepare = world.find("Canvas/Prepare")) prepare->setActive(false);
  manager->PlayUIActive(false);
  view->fileLine_ = fmt::format("{}: read", file.filename().string());
  view->showStatus();
  return *view;
}

// Builds everything that depends on the file's content, for the first read and for each later one.
// Both the scene and the raw JSON are read before the old scene is touched, so a file that is half
// written or is not JSON throws here and leaves the shown scene, authored_ and the gizmos as they
// were.
void AuthoringView::load(bool again) {
  engine::World& w = world();
  const std::shared_ptr<const engine::Prototype> scene = ReadAuthoredScene(w, file_);
  std::ifstream in(file_, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const nlohmann::json json =
      nlohmann::json::parse(text);  // the file just read, for where objects are written

  if (level_) {
    level_->object().setActive(false);
    level_->object().destroy();
  }
  // The areas, the point handles and the ghosts all hang under this object, so destroying it
  // removes the three kinds together.
  if (gizmos_) gizmos_->destroy();
  if (engine::SceneObject* labels = object().findChild("Labels"))
    for (std::size_t i = 0; i < labels->childCount(); ++i)
      labels->child(i).destroy();
  authored_.clear();
  // dragged_ points into authored_, which was just emptied, so it must not outlive the clear.
  // selected_ is an index and stays; selected checks its range.
  dragged_ = nullptr;
  draggedPoint_.reset();
  shapes_.clear();
  handles_.reset();

  LevelSceneData& level = PlaceAuthoredScene(w, *scene);
  level_ = &level;
  // The panel's controls act through the Maker, so it has to be given the new scene after every
  // load.
  maker_->level = &level;
  // Collected only from under the level's own object, so the circles and handles made below, which
  // are sprite shapes too, never become draggable shapes themselves.
  for (engine::SpriteShape* shape : level.object().getComponentsInChildren<engine::SpriteShape>())
    shapes_.emplace_back(*shape);

  // Each movable object and where the file writes it: the root's children in the file are the groups, the
  // group's last children in the world are the file's (a group made from a template has its own first).
  const nlohmann::json& groups = json.at("objects").at(0).value("children", nlohmann::json::array());
  for (const char* name :
       {LevelSceneData::kControlItems, LevelSceneData::kEventPoints, LevelSceneData::kSceneItems}) {
    engine::SceneObject* group = level.object().findChild(name);
    std::size_t index = 0;
    // The group's position among the file's children is the first step of the path that
    // AuthoredFile follows. A group absent from the file ends at groups.size() and is skipped,
    // since there is no place to write its objects.
    while (index < groups.size() && groups[index].value("name", "") != name)
      ++index;
    if (!group || index == groups.size()) continue;
    const std::size_t written = groups[index].value("children", nlohmann::json::array()).size();
    // With 5 children in the world and 3 written in the file, first is 2, so world child 2 gets
    // path {index, 0} and child 4 gets {index, 2}. The comparison keeps the unsigned subtraction
    // from wrapping when the world holds fewer children than the file.
    const std::size_t first = group->childCount() >= written ? group->childCount() - written : 0;
    for (std::size_t k = first; k < group->childCount(); ++k) {
      engine::SceneObject& child = group->child(k);
      // The position as placed is the baseline that edited and save compare against.
      Authored a{&child, {index, k - first}, planar(child.localPosition()), nullptr, 0};
      if (SetEventPoint* point = child.getComponent<SetEventPoint>()) {
        a.point = point;
        a.savedRadius = point->raidusX;
      }
      authored_.push_back(std::move(a));
    }
  }

  // The drop areas, drawn over the scene, and their indices on the canvas.
  engine::SceneObject& gizmos = w.createObject("MakerAreas");
  gizmos_ = &gizmos;
  engine::SceneObject* labels = object().findChild("Labels");
  int index = 0;
  // Areas and labels are made in the order of authored_, counting event points only. placeCircles
  // relies on this, finding both again by child index.
  for (const Authored& a : authored_) {
    if (!a.point) continue;
    engine::SceneObject& area = w.createObject(fmt::format("Area{}", index), &gizmos);
    auto& shape = area.addComponent<engine::SpriteShape>();
    shape.closed = true;
    shape.fillColor = kAreaFill;
    shape.edgeColor = kAreaEdge;
    shape.edgeWidth = 0.07f;
    shape.sortingLayer = kGizmoLayer;
    if (labels) {
      // These labels must be the first ones made in this load; the ghosts' labels are added to the
      // same parent later and would otherwise shift the indices.
      engine::SceneObject& label = w.createObject(std::to_string(index), labels);
      auto& widget = label.addComponent<engine::Widget>();
      widget.size = {140, 56};
      widget.raycastTarget = false;
      auto& caption = label.addComponent<engine::Text>();
      caption.text = std::to_string(index);
      caption.fontSize = 46;
      caption.color = kAreaEdge;
    }
    ++index;
  }
  // A handle on each control point of the scene's shapes, made after the areas so that those keep their
  // places among the children.
  if (!shapes_.empty()) handles_ = &w.createObject("PointHandles", &gizmos);
  // One handle per point, shape after shape, is the order placeHandles walks with a single running
  // counter. The names start again at Point0 for each shape and are not used for lookup.
  for (const auto& shape : shapes_)
    for (std::size_t i = 0; i < shape->spline.pointCount(); ++i) {
      auto& circle =
          w.createObject(fmt::format("Point{}", i), handles_.get()).addComponent<engine::SpriteShape>();
      circle.closed = true;
      circle.fillColor = kHandleFill;
      circle.edgeColor = kAreaEdge;
      circle.edgeWidth = 0.04f;
      circle.sortingLayer = kGizmoLayer;
      circle.spline = engine::Spline::circle({0, 0}, kHandleRadius);
    }
  // Where play puts the scene items, after the areas and the labels of the points.
  ghosts_.build(w, level, gizmos, labels);
  placeCircles();
  if (again) world().log().info("maker: read {} again", file_.string());
}

// The mode has no flag of its own: the maker is authoring exactly while the Panel object that
// carries the Maker is active in the hierarchy.
bool AuthoringView::authoring() const {
  return maker_ && maker_->object().activeInHierarchy();
}

// Compares exact values with those last read or saved, so an object brought back to its very old
// number no longer counts as edited. Moved control points of shapes are not looked at, as save
// does not write them.
bool AuthoringView::edited() const {
  for (const Authored& a : authored_) {
    if (!a.object) continue;
    if (!(planar(a.object->localPosition()) == a.saved)) return true;
    if (a.point && a.point->raidusX != a.savedRadius) return true;
  }
  return false;
}

void AuthoringView::placeCircles() {
  const bool shown = authoring();
  // The ghosts and handles are children of the gizmos, so this one switch hides them with the
  // areas during play; the early return below then spares placing them.
  if (gizmos_) gizmos_->setActive(shown);
  engine::SceneObject* labels = object().findChild("Labels");
  if (labels) labels->setActive(shown);
  if (!shown || !gizmos_) return;
  const engine::Camera* camera = engine::Camera::main(world());
  engine::SceneObject* canvasObject = object().parent();
  const engine::Canvas* canvas = canvasObject ? canvasObject->getComponent<engine::Canvas>() : nullptr;
  std::size_t index = 0;
  for (const Authored& a : authored_) {
    if (!a.point || !a.object || index >= gizmos_->childCount()) continue;
    const engine::Vec3 centre = a.object->position();
    engine::SceneObject& area = gizmos_->child(index);
    area.setPosition({centre.x, centre.y, 0});
    // The circle is rebuilt from the point's current radius on every call, so a change by wheel,
    // key or reload shows without any notification.
    area.getComponent<engine::SpriteShape>()->spline = engine::Spline::circle({0, 0}, a.point->raidusX);
    if (labels && camera && canvas && index < labels->childCount()) {
      // The index sits just above the circle.
      const engine::Vec2 screen = camera->worldToScreen({centre.x, centre.y + a.point->raidusX, 0});
      const engine::Vec2 at = canvas->toCanvasSpace(screen);
      labels->child(index).setLocalPosition({at.x, at.y + 30, 0});
    }
    ++index;
  }
  placeHandles();
  ghosts_.place(camera, canvas);
}

void AuthoringView::placeHandles() {
  if (!handles_) return;
  std::size_t k = 0;
  for (const auto& shape : shapes_) {
    if (!shape) continue;
    const engine::SceneObject& o = shape->object();
    for (std::size_t i = 0; i < shape->spline.pointCount() && k < handles_->childCount(); ++i, ++k) {
      const engine::Vec2 p = shape->spline.position(i);
      // Spline points are in the shape object's own space, so they go through its transform to
      // reach the world.
      const engine::Vec3 at = o.transformPoint({p.x, p.y, 0});
      handles_->child(k).setPosition({at.x, at.y, 0});
      handles_->child(k).setActive(o.activeInHierarchy());
    }
  }
}

std::optional<AuthoringView::ShapePoint> AuthoringView::shapePointAt(engine::Vec3 at) const {
  std::optional<ShapePoint> best;
  // Starting from the grab distance makes it the limit as well: a point has to be nearer than
  // 0.25, and each hit narrows the search to something closer still. On a tie the earlier point
  // stays.
  float bestDistance = kPointGrab;
  for (const auto& shape : shapes_) {
    if (!shape || !shape->object().activeInHierarchy()) continue;
    for (std::size_t i = 0; i < shape->spline.pointCount(); ++i) {
      const engine::Vec2 p = shape->spline.position(i);
      const float d = planarDistance(shape->object().transformPoint({p.x, p.y, 0}), at);
      if (d < bestDistance) {
        bestDistance = d;
        best = ShapePoint{shape, i};
      }
    }
  }
  return best;
}

// Among the areas that contain the place, the one with the nearest centre wins, whatever its size,
// so a small area inside a large one can still be reached. An area of radius 0.1 is taken up to
// 0.3 away.
AuthoringView::Authored* AuthoringView::pointAt(engine::Vec3 at) {
  Authored* best = nullptr;
  for (Authored& a : authored_) {
    if (!a.point || !a.object) continue;
    const float d = planarDistance(a.object->position(), at);
    if (d < std::max(a.point->raidusX, kGrabRadius) &&
        (!best || d < planarDistance(best->object->position(), at)))
      best = &a;
  }
  return best;
}

AuthoringView::Authored* AuthoringView::objectAt(engine::Vec3 at) {
  // The sprite on top decides, when it belongs to an authored object; else the nearest event point's area.
  // A press goes through the ghosts, which are only drawn.
  const std::vector<engine::DrawItem> drawn = engine::collectDrawList(world());
  // The list is walked from its end because what is drawn last lies on top.
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
    const engine::SpriteRenderer& sprite = *it->renderer;
    if (!sprite.contains(at) || ghosts_.isGhost(sprite.object())) continue;
    // Climbing the parents lets a sprite on a nested part pick the authored object it belongs to.
    for (const engine::SceneObject* o = &sprite.object(); o; o = o->parent())
      for (Authored& a : authored_)
        if (a.object.get() == o) return &a;
    // A topmost sprite that belongs to no authored object ends the search, so objects covered by
    // it are not picked through it; only event points still are.
    break;
  }
  return pointAt(at);
}

// Handles press, move and release in that order within one call, so a click that starts and ends
// in the same frame still goes through all three.
void AuthoringView::drag() {
  const engine::Input& input = world().input();
  const engine::Camera* camera = engine::Camera::main(world());
  if (!camera) return;
  const engine::Vec2 screen = input.mousePosition();
  engine::Vec3 at = camera->screenToWorld(screen);
  at.z = 0;
  if (input.mouseButtonDown(0) && !engine::isPointerOverWidget(world(), screen)) {
    // A shape's control point lies on its shape's object, so it is taken before the object.
    draggedPoint_ = shapePointAt(at);
    dragged_ = draggedPoint_ ? nullptr : objectAt(at);
    // Keeps the grabbed spot under the pointer: an object at (2, 1) pressed at (2.1, 1.05) has
    // offset (-0.1, -0.05), and a pointer at (3, 2) then puts it at (2.9, 1.95).
    if (dragged_) grabOffset_ = dragged_->object->position() - at;
  }
  // The release frame counts too, so the last stretch of pointer movement is applied before the
  // drag is dropped below.
  if (draggedPoint_ && draggedPoint_->shape && (input.mouseButton(0) || input.mouseButtonUp(0))) {
    engine::SpriteShape& shape = *draggedPoint_->shape;
    if (draggedPoint_->index < shape.spline.pointCount()) {
      const engine::Vec3 local = shape.object().inverseTransformPoint(at);
      const engine::Vec2 was = shape.spline.position(draggedPoint_->index);
      shape.spline.setPosition(draggedPoint_->index, {moveTo(was.x, local.x), moveTo(was.y, local.y)});
    }
  }
  if (input.mouseButtonUp(0)) draggedPoint_.reset();
  if (dragged_ && dragged_->object && (input.mouseButton(0) || input.mouseButtonUp(0))) {
    engine::SceneObject& o = *dragged_->object;
    const engine::Vec3 target = at + grabOffset_;
    // The file holds local positions, so the world target is taken into the parent's space, using
    // the object's own world z. Only x and y of the result are used; the local z stays as it was.
    engine::Vec3 local = o.parent() ? o.parent()->inverseTransformPoint({target.x, target.y, o.position().z})
                                    : engine::Vec3{target.x, target.y, o.position().z};
    const engine::Vec3 was = o.localPosition();
    local = {moveTo(was.x, local.x), moveTo(was.y, local.y), was.z};
    o.setLocalPosition(local);
  }
  if (input.mouseButtonUp(0)) dragged_ = nullptr;

  // The wheel goes by the areas alone, through pointAt, so a sprite lying over an event point does
  // not keep its radius from being changed.
  if (const float notches = input.wheel(); notches != 0)
    if (Authored* point = pointAt(at)) point->point->raidusX = resized(point->point->raidusX, notches);
}

AuthoringView::Authored* AuthoringView::selected() {
  // The initial value is the largest size_t, so "nothing picked" fails the same range test as an
  // index left over from a longer list before a reload.
  if (selected_ >= authored_.size() || !authored_[selected_].object) return nullptr;
  return &authored_[selected_];
}

std::string AuthoringView::selectedLine() {
  const Authored* a = authoring() ? selected() : nullptr;
  if (!a) return {};
  return fmt::format("  -  [N] {}: arrows move{}", a->object->name(), a->point ? ", Q/E radius" : "");
}

void AuthoringView::moveByKeys() {
  using engine::Key;
  const engine::Input& input = world().input();
  engine::KeyboardFocus& focus = engine::KeyboardFocus::of(world());
  const bool shift = input.key(Key::LeftShift) || input.key(Key::RightShift);
  if (input.keyDown(Key::N) && !authored_.empty()) {
    // N picks the next authored object (Shift+N the one before); the buttons' focus gives way to it.
    const std::size_t n = authored_.size();
    // Adding n - 1 steps back without going below zero: with 3 objects, Shift+N at 0 gives (0 + 2)
    // % 3 = 2. With nothing picked yet, N starts at the first and Shift+N at the last.
    selected_ = selected_ >= n ? (shift ? n - 1 : 0) : (selected_ + (shift ? n - 1 : 1)) % n;
    focus.clear();
  }
  Authored* a = selected();
  // While a control of the panel holds the keyboard focus, the arrows, Q and E are left to it.
  // Picking with N has just cleared the focus, so the same frame may go on.
  if (!a || focus.focused()) return;
  constexpr Key kArrows[] = {Key::Left, Key::Right, Key::Up, Key::Down};
  constexpr engine::Vec2 kWays[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  const float step = shift ? kGrid : kKeyStep;
  engine::SceneObject& o = *a->object;
  for (std::size_t i = 0; i < std::size(kArrows); ++i) {
    if (!input.keyDown(kArrows[i])) continue;
    focus.take(kArrows[i]);
    // Read anew for each arrow, so two pressed in one frame add up to a diagonal step. The axis an
    // arrow does not move has equal from and to, and moveTo returns it unrounded.
    const engine::Vec3 at = o.localPosition();
    o.setLocalPosition(
        {moveTo(at.x, at.x + kWays[i].x * step), moveTo(at.y, at.y + kWays[i].y * step), at.z});
  }
  if (SetEventPoint* point = a->point.get()) {
    const float notches = (input.keyDown(Key::E) ? 1.0f : 0.0f) - (input.keyDown(Key::Q) ? 1.0f : 0.0f);
    if (notches != 0) point->raidusX = resized(point->raidusX, notches);
  }
}

// All edits are made in memory and reach the disk in the single save call, so an error in any of
// them leaves the file as it was.
bool AuthoringView::save() {
  const std::string name = file_.filename().string();
  try {
    AuthoredFile file(file_);
    for (const Authored& a : authored_) {
      if (!a.object) continue;
      const engine::Vec2 now = planar(a.object->localPosition());
      if (!(now == a.saved)) file.setPosition(a.path, now);
      if (a.point && a.point->raidusX != a.savedRadius)
        file.setComponentNumber(a.path, "SetEventPoint", "raidusX", a.point->raidusX);
    }
    file.save();
  } catch (const std::exception& e) {
    fileLine_ = fmt::format("{}: not saved: {}", name, e.what());
    world().log().error("maker: {}", fileLine_);
    return false;
  }
  // The baselines move only after the write has succeeded; after a failed save edited still
  // reports the changes and the next save tries them again.
  for (Authored& a : authored_) {
    if (!a.object) continue;
    a.saved = planar(a.object->localPosition());
    if (a.point) a.savedRadius = a.point->raidusX;
  }
  // Takes the file just written as the watch's new starting point; otherwise the maker's own save
  // would look like another program's change and load the scene again.
  if (watch_) watch_->rebase();
  fileLine_ = fmt::format("{}: saved", name);
  world().log().info("maker: saved {}", file_.string());
  return true;
}

void AuthoringView::watchFile() {
  if (!watch_) return;
  // The flag remembers a change seen on one of these frames until it can be acted on, which may be
  // many frames later.
  if (world().clock().frameCount() % kWatchEveryFrames == 0 && watch_->changed()) reloadPending_ = true;
  if (!reloadPending_ || !authoring() || dragged_) return;  // while playing, the change waits for back
  // Cleared before the attempt, so a file that cannot be read is tried again after its next change
  // and not on every frame.
  reloadPending_ = false;
  const std::string name = file_.filename().string();
  // Has to be asked before load, which replaces the baselines and would make the answer false.
  const bool hadEdits = edited();
  try {
    load(true);
    fileLine_ =
        fmt::format("{}: changed on disk, read again{}", name, hadEdits ? " (unsaved moves dropped)" : "");
  } catch (const std::exception& e) {
    fileLine_ = fmt::format("{}: changed on disk and cannot be read; showing the scene read before: {}", name,
                            e.what());
    world().log().error("maker: {}", fileLine_);
  }
}

std::string AuthoringView::statusLine() const {
  if (!maker_) return {};
  // The maker's word, not its log line: the log's fixed lines are not in the game's language.
  if (maker_->dataStr.empty()) return "ready";
  if (maker_->dataStr == Maker::kNoAnswer)
    return "answer is null: no event of the scene is a death, so nothing wins it";
  return maker_->dataStr;
}

void AuthoringView::showStatus() {
  if (engine::Text* status = textAt(object(), "Panel/Status")) status->text = statusLine();
  if (engine::Text* line = textAt(object(), "Panel/File"))
    line->text = fileLine_ + (edited() ? "  -  edited, Ctrl+S saves" : "") + selectedLine();
  // Back is the mirror of the Panel: it shows only while the Maker plays the scene.
  if (engine::SceneObject* back = object().findChild("Back")) back->setActive(!authoring());
}

bool AuthoringView::draggableAt(engine::Vec2 screen) {
  if (!authoring()) return false;
  // During a drag the answer stays true even when the pointer has run ahead of the object, so the
  // hand does not flicker.
  if (world().input().mouseButton(0) && (dragged_ || draggedPoint_)) return true;
  const engine::Camera* camera = engine::Camera::main(world());
  if (!camera) return false;
  engine::Vec3 at = camera->screenToWorld(screen);
  at.z = 0;
  return shapePointAt(at) || objectAt(at);
}

// The order matters: moves come before Ctrl+S so that a save includes this frame's input, the save
// comes before the watch so that it is rebased first, and drawing and status come last to show
// what all of these left.
void AuthoringView::update() {
  const engine::Input& input = world().input();
  world().setEditing(authoring());
  if (authoring()) {
    drag();
    moveByKeys();
    if (input.keyDown(engine::Key::S) && input.controlHeld()) save();
  } else {
    // A drag cut off by the switch to play must not go on when authoring returns.
    dragged_ = nullptr;
    draggedPoint_.reset();
  }
  watchFile();
  placeCircles();
  showStatus();
}

void AuthoringView::onDestroy() {
  world().setEditing(false);
}

// Nothing is registered here; open and load fill the component in at run time.
void AuthoringView::describe(engine::TypeBuilder<AuthoringView>&) {}

void tellWhatCanBeDragged(engine::World& world) {
  // The maker is looked up on each call, so the test holds before one is opened and after it is
  // gone. The lambda keeps a reference to the world, which must outlive it.
  engine::setDraggableTest(world, [&world](engine::Vec2 screen) {
    AuthoringView* maker = world.findComponent<AuthoringView>();
    return (maker && maker->draggableAt(screen)) || controlItemDraggableAt(world, screen);
  });
}

}  // namespace game
