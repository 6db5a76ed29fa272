/*
 * Draws a faint copy of each scene item at the place where play would put it, with a line and a
 * label, as long as the item stands elsewhere. build makes all the copies once per load and
 * records each play position; place then runs with every redraw, and only shows, hides and updates
 * what build made. The objects hang under the caller's parent and labels, so they vanish with
 * those, and isGhost lets picking see through them.
 */
#include "game/authoring/item_ghosts.h"

#include <cmath>
#include <exception>
#include <memory>

#include "engine/core/prototype.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/sprite_shape.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/authoring/level_scene_data.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"

namespace game {

namespace {

constexpr float kGhostAlpha = 0.4f;                      // of each sprite's own alpha
constexpr engine::Color kMark = {0.1f, 0.35f, 0.8f, 1};  // the line and the label: not the areas' orange
constexpr float kLineWidth = 0.05f;
constexpr int kLineLayer = 100;    // over the scene, with the areas
constexpr float kAway = 0.005f;    // half a hundredth: positions are kept to hundredths
constexpr float kLabelBelow = 60;  // reference pixels from the ghost's centre down to its label

}  // namespace

void ItemGhosts::build(engine::World& world, const LevelSceneData& level, engine::SceneObject& parent,
                       engine::SceneObject* labels) {
  // Only the records are dropped here; the objects of an earlier build belong to the parent, and
  // removing them is the caller's part.
  ghosts_.clear();
  const engine::SceneObject* items = level.sceneItems.get();
  if (!items) return;
  // Play copies each item's template under the scene root, at the template's own position.
  const engine::SceneObject* playRoot = GameScene::instance && GameScene::instance->generator
                                            ? &GameScene::instance->generator->object()
                                            : nullptr;
  engine::SceneObject& root = world.createObject("Ghosts", &parent);
  root_ = &root;
  for (std::size_t i = 0; i < items->childCount(); ++i) {
    engine::SceneObject& item = items->child(i);
    std::shared_ptr<const engine::Prototype> made;
    try {
      made = world.resources().tryLoad<engine::Prototype>("ItemPrefabs/" + item.name());
    } catch (const std::exception&) {
      continue;  // the save and `mishap validate` name a template that cannot be read
    }
    if (!made || made->roots().empty()) continue;
    const engine::Vec3 own = made->nodes()[made->roots().front()].position;
    // Without a running play scene the template's position is used as it stands. Otherwise it is
    // taken through the play root: with a root moved to (1, 0), a template at (2, 3) plays at (3,
    // 3).
    engine::Vec3 playAt = playRoot ? playRoot->transformPoint(own) : own;
    // The item's own depth is kept, so the ghost differs from it in x and y alone.
    playAt.z = item.position().z;

    engine::SceneObject& ghost = world.createObject(item.name(), &root);
    ghost.setPosition(playAt);
    for (const engine::SpriteRenderer* sprite : item.getComponentsInChildren<engine::SpriteRenderer>()) {
      const engine::SceneObject& from = sprite->object();
      engine::SceneObject& part = world.createObject(from.name(), &ghost);
      // The item's tree is flattened: each sprite becomes a direct child of the ghost, with its
      // world offset, rotation and scale. An item at (2, 1) with a sprite at (2.5, 1) gives a part
      // at (0.5, 0).
      part.setLocalPosition(from.position() - item.position());
      part.setLocalRotation(from.rotation());
      part.setLocalScale(from.lossyScale());
      auto& copy = part.addComponent<engine::SpriteRenderer>();
      copy.sprite = sprite->sprite;
      copy.color = sprite->color;
      copy.color.a *= kGhostAlpha;
      copy.material = sprite->material;
      copy.flipX = sprite->flipX;
      copy.flipY = sprite->flipY;
      copy.sortingLayer = sprite->sortingLayer;
      copy.sortingOrder = sprite->sortingOrder;
    }
    auto& line = world.createObject("Line", &ghost).addComponent<engine::SpriteShape>();
    line.closed = false;
    line.edgeColor = kMark;
    line.edgeWidth = kLineWidth;
    line.sortingLayer = kLineLayer;

    engine::SceneObject* label = nullptr;
    if (labels) {
      label = &world.createObject(item.name(), labels);
      auto& widget = label->addComponent<engine::Widget>();
      widget.size = {560, 50};
      widget.raycastTarget = false;
      auto& text = label->addComponent<engine::Text>();
      text.text = item.name() + " plays here";
      text.fontSize = 34;
      text.color = kMark;
    }
    ghosts_.push_back(Ghost{&item, &ghost, label, playAt});
  }
}

// A destroyed item counts as not away, which hides its ghost and lets place use g.item freely
// after the check. An item 0.01 off its play position is away, since the limit is 0.005.
bool ItemGhosts::away(const Ghost& g) const {
  if (!g.item) return false;
  const engine::Vec3 at = g.item->position();
  return std::hypot(at.x - g.playAt.x, at.y - g.playAt.y) > kAway;
}

void ItemGhosts::place(const engine::Camera* camera, const engine::Canvas* canvas) {
  for (const Ghost& g : ghosts_) {
    if (!g.ghost) continue;
    const bool shown = away(g);
    g.ghost->setActive(shown);
    if (g.label) g.label->setActive(shown);
    if (!shown) continue;
    if (engine::SceneObject* lineObject = g.ghost->findChild("Line")) {
      // The line starts at the ghost's centre and is redrawn on each call, because the item moves
      // while playAt stays fixed: an item at (3, 1) with play position (1, 0) ends it at (2, 1).
      const engine::Vec3 to = g.item->position() - g.playAt;
      lineObject->getComponent<engine::SpriteShape>()->spline = engine::Spline(
          {engine::SplinePoint{{0, 0}, {}, {}, 0}, engine::SplinePoint{{to.x, to.y}, {}, {}, 0}});
    }
    if (g.label && camera && canvas) {
      const engine::Vec2 at = canvas->toCanvasSpace(camera->worldToScreen(g.playAt));
      g.label->setLocalPosition({at.x, at.y - kLabelBelow, 0});
    }
  }
}

// Tests for the common root, so every copied part counts as well; before the first root is made
// the answer is false.
bool ItemGhosts::isGhost(const engine::SceneObject& object) const {
  return root_ && object.isChildOf(*root_);
}

}  // namespace game
