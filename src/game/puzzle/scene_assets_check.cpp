#include "game/puzzle/scene_assets_check.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "game/data/scenes.h"
#include "game/puzzle/attribute_choice.h"

namespace game {

namespace {

class Checker {
 public:
  Checker(engine::World& world, std::vector<std::string>& out, std::vector<std::string>* warnings)
      : world_(world), out_(out), warnings_(warnings) {}

  // What the play scene's main camera shows at the reference screen size: a control item or an answer
  // outside it cannot be picked up or dropped on by a player.
  void readView() {
    // Whatever throws in here, the load or the number's parse, leaves view_ empty, and scene()
    // then skips its position checks instead of measuring against a made-up rectangle.
    try {
      const auto layout = world_.resources().load<engine::Prototype>("Scenes/" + Scenes::PLAY_SCENE);
      for (const auto& node : layout->nodes())
        for (const auto& spec : node.components) {
          // The first Camera in node order settles the view and ends the search.
          if (spec.type->name() != "Camera") continue;
          // Used when the layout gives no orthographicSize. A given value is kept as JSON text,
          // hence the parse.
          float size = 5;
          if (const auto v = spec.given.find("orthographicSize"); v != spec.given.end())
            size = nlohmann::json::parse(v->second).get<float>();
          // The size is half the view's height, and the aspect ratio turns it into half the width:
          // size 5 on a 1920 by 1080 screen gives about 8.89 by 5.
          const engine::Vec2 screen = world_.screenSize();
          view_ = View{node.position.x, node.position.y, size * screen.x / screen.y, size};
          return;
        }
    } catch (const std::exception&) {
      // The scene check reports a play scene that cannot be read, or has no camera.
    }
  }

  void scene(const SceneData& s, std::size_t index) {
    member_ = fmt::format("game_level_data: sceneData[{}]", index);
    if (view_) {
      const auto inView = [&](const engine::Vec3& p) {
        return std::abs(p.x - view_->x) <= view_->halfWidth && std::abs(p.y - view_->y) <= view_->halfHeight;
      };
      for (std::size_t i = 0; i < s.controlItems.size(); ++i)
        if (!inView(s.controlItems[i].pos))
          report(
              fmt::format("controlItems[{}].pos", i),
              fmt::format("({:g}, {:g}) lies outside the play scene's view, where no player can pick it up",
                          s.controlItems[i].pos.x, s.controlItems[i].pos.y));
      // A drop lands in view: a point whose area lies wholly outside it can never fire. Only drops reach
      // points; a scene without a control item fires them by the weather chosen. (A radius of 0 or less
      // reaches nothing anywhere: the answer's check and the radius's own say so.)
      if (!s.controlItems.empty())
        for (std::size_t i = 0; i < s.eventPoints.size(); ++i) {
          const EventPoint& p = s.eventPoints[i];
          const float dx = std::max(std::abs(p.pos.x - view_->x) - view_->halfWidth, 0.0f);
          const float dy = std::max(std::abs(p.pos.y - view_->y) - view_->halfHeight, 0.0f);
          if (p.raidusX > 0 && std::isfinite(p.pos.x) && std::isfinite(p.pos.y) &&
              !(std::hypot(dx, dy) < p.raidusX))
            report(fmt::format("eventPoints[{}].pos", i),
                   fmt::format("({:g}, {:g}) with a raidusX of {:g} lies outside the play scene's view: no "
                               "drop can reach it",
                               p.pos.x, p.pos.y, p.raidusX));
        }
      const int a = s.answer.eventPointIndex;
      if (!s.controlItems.empty() && a >= 0 && a < static_cast<int>(s.eventPoints.size()) &&
          !inView(s.eventPoints[static_cast<std::size_t>(a)].pos))
        report(fmt::format("eventPoints[{}].pos", a),
               "the answer's event point lies outside the play scene's view, where no player can drop on it");
    }
    shadowedPoints(s);
    for (std::size_t i = 0; i < s.bgNames.size(); ++i)
      templateAt(fmt::format("bgNames[{}]", i), "BgPrefabs/" + s.bgNames[i]);
    for (std::size_t i = 0; i < s.controlItems.size(); ++i) {
      const std::string at = fmt::format("controlItems[{}].name", i);
      const std::string path = "ControlPrefabs/" + s.controlItems[i].name;
      if (const auto* root = templateAt(at, path)) {
        if (root->tag != "Control")
          report(at, fmt::format("the template {} is not tagged \"Control\"", path));
        for (const char* needed : {"ItemAttribute", "Lv5ItemChange", "Collider2D"})
          if (!carries(*root, needed))
            report(at, fmt::format("the template {} has no {} on its root", path, needed));
        // The fade switches each faded sprite's object off, so it fades only sprites below the root: one on
        // the root stays opaque while the rest fades, and the item jumps home in full view.
        if (carries(*root, "Lv5ItemChange") && carries(*root, "SpriteRenderer"))
          warn(at, fmt::format("the template {} has a SpriteRenderer on its root, which Lv5ItemChange cannot "
                               "fade: it stays opaque while the item returns; put it on a child and list it "
                               "in spriteList",
                               path));
      }
    }
    for (std::size_t i = 0; i < s.sceneItems.size(); ++i) {
      const std::string at = fmt::format("sceneItems[{}].name", i);
      const std::string path = "ItemPrefabs/" + s.sceneItems[i].name;
      if (const auto* root = templateAt(at, path); root && !carries(*root, "ItemAnimaControl"))
        report(at, fmt::format("the template {} has no ItemAnimaControl on its root", path));
    }
    if (!s.eventPoints.empty()) templateAt("eventPoints", "point");
    for (std::size_t i = 0; i < s.audioNames.size(); ++i)
      resource<engine::AudioClip>(fmt::format("audioNames[{}]", i), "Audio/" + s.audioNames[i], "sound clip");

    // The attribute buttons of a cloud scene, and the hint picture of a scene without a control item.
    const std::vector<AttributeType> choices = cloudChoices(s.eventPoints);
    if (choices.size() >= kFewestChoiceButtons)
      for (AttributeType a : choices)
        templateAt("eventPoints", attributeButtonPath(a));
    if (s.controlItems.empty()) {
      const auto& a = s.answer;
      if (a.eventPointIndex >= 0 && a.eventPointIndex < static_cast<int>(s.eventPoints.size())) {
        const auto& events = s.eventPoints[static_cast<std::size_t>(a.eventPointIndex)].tiggerEvents;
        if (a.eventIndex >= 0 && a.eventIndex < static_cast<int>(events.size()))
          resource<engine::Sprite>(
              "answer",
              "Sprite/weather_" +
                  std::string(memberName(events[static_cast<std::size_t>(a.eventIndex)].attribute)),
              "hint picture");
      }
    }
  }

 private:
  // A drop resolves on the first point in reach that holds an event for the item and its weather: an event
  // of a point whose area lies wholly inside an earlier point's that holds one for the same never fires.
  void shadowedPoints(const SceneData& s) {
    if (s.controlItems.empty()) return;  // a choice fires the first match of every point
    const auto holds = [](const EventPoint& point, const TiggerEvent& event) {
      return std::any_of(point.tiggerEvents.begin(), point.tiggerEvents.end(), [&](const TiggerEvent& o) {
        return o.ctrlItemType == event.ctrlItemType && o.attribute == event.attribute;
      });
    };
    for (std::size_t later = 1; later < s.eventPoints.size(); ++later) {
      const EventPoint& inner = s.eventPoints[later];
      for (std::size_t e = 0; e < inner.tiggerEvents.size(); ++e)
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
          const EventPoint& outer = s.eventPoints[earlier];
          const float apart = std::hypot(inner.pos.x - outer.pos.x, inner.pos.y - outer.pos.y);
          if (!(inner.raidusX > 0 && apart + inner.raidusX <= outer.raidusX)) continue;
          const TiggerEvent& event = inner.tiggerEvents[e];
          if (!holds(outer, event)) continue;
          warn(fmt::format("eventPoints[{}].tiggerEvents[{}]", later, e),
               fmt::format("never fires: the point's area lies wholly inside that of eventPoints[{}], which "
                           "fires first for a {} with {}",
                           earlier, memberName(event.ctrlItemType), memberName(event.attribute)));
          break;
        }
    }
  }

  void report(const std::string& at, const std::string& message) {
    out_.push_back(fmt::format("{}.{}: {}", member_, at, message));
  }
  // The list of warnings is optional; without one the message is dropped.
  void warn(const std::string& at, const std::string& message) {
    if (warnings_) warnings_->push_back(fmt::format("{}.{}: {}", member_, at, message));
  }

  // Returns the first root, or null once the failure is reported. The node belongs to the
  // prototype, whose handle here ends with the call, so the pointer is good only while the
  // resources keep the prototype loaded.
  const engine::Prototype::Node* templateAt(const std::string& at, const std::string& path) {
    try {
      const auto prototype = world_.resources().load<engine::Prototype>(path);
      return &prototype->nodes().at(prototype->roots().front());
    } catch (const std::exception& e) {
      report(at, fmt::format("the template {} cannot be made: {}", path, e.what()));
      return nullptr;
    }
  }

  // A component of a derived type counts too. A type name the registry does not know gives false,
  // which callers that require the component report as missing.
  bool carries(const engine::Prototype::Node& root, const char* typeName) const {
    const engine::ComponentType* wanted = world_.registry().find(typeName);
    if (!wanted) return false;
    return std::any_of(root.components.begin(), root.components.end(),
                       [&](const auto& spec) { return spec.type->derivesFrom(*wanted); });
  }

  // The loaded object is dropped at once; only whether the load throws matters. The kind is just
  // wording for the message.
  template <class T>
  void resource(const std::string& at, const std::string& path, const char* kind) {
    try {
      world_.resources().load<T>(path);
    } catch (const std::exception& e) {
      report(at, fmt::format("the {} {} cannot be read: {}", kind, path, e.what()));
    }
  }

  // The camera's centre and half extents in world units, so that a point is tested by its distance
  // from the centre.
  struct View {
    float x, y, halfWidth, halfHeight;
  };
  std::optional<View> view_;
  engine::World& world_;
  std::vector<std::string>& out_;
  std::vector<std::string>* warnings_;
  std::string member_;
};

}  // namespace

// Messages follow the order of the scene records. Nothing is merged: a broken template named by
// two scenes is reported for both, each with its own member path.
std::vector<std::string> CheckSceneAssets(engine::World& world, const GameLevelData& gld,
                                          std::vector<std::string>* warnings) {
  std::vector<std::string> problems;
  Checker checker(world, problems, warnings);
  checker.readView();
  for (std::size_t i = 0; i < gld.sceneData.size(); ++i)
    checker.scene(gld.sceneData[i], i);
  return problems;
}

}  // namespace game
