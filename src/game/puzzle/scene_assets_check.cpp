#include "game/puzzle/scene_assets_check.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "game/puzzle/attribute_choice.h"

namespace game {

namespace {

class Checker {
 public:
  Checker(engine::World& world, std::vector<std::string>& out, std::vector<std::string>* warnings)
      : world_(world), out_(out), warnings_(warnings) {}

  void scene(const SceneData& s, std::size_t index) {
    member_ = fmt::format("game_level_data: sceneData[{}]", index);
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
  void report(const std::string& at, const std::string& message) {
    out_.push_back(fmt::format("{}.{}: {}", member_, at, message));
  }
  void warn(const std::string& at, const std::string& message) {
    if (warnings_) warnings_->push_back(fmt::format("{}.{}: {}", member_, at, message));
  }

  const engine::Prototype::Node* templateAt(const std::string& at, const std::string& path) {
    try {
      const auto prototype = world_.resources().load<engine::Prototype>(path);
      return &prototype->nodes().at(prototype->roots().front());
    } catch (const std::exception& e) {
      report(at, fmt::format("the template {} cannot be made: {}", path, e.what()));
      return nullptr;
    }
  }

  bool carries(const engine::Prototype::Node& root, const char* typeName) const {
    const engine::ComponentType* wanted = world_.registry().find(typeName);
    if (!wanted) return false;
    return std::any_of(root.components.begin(), root.components.end(),
                       [&](const auto& spec) { return spec.type->derivesFrom(*wanted); });
  }

  template <class T>
  void resource(const std::string& at, const std::string& path, const char* kind) {
    try {
      world_.resources().load<T>(path);
    } catch (const std::exception& e) {
      report(at, fmt::format("the {} {} cannot be read: {}", kind, path, e.what()));
    }
  }

  engine::World& world_;
  std::vector<std::string>& out_;
  std::vector<std::string>* warnings_;
  std::string member_;
};

}  // namespace

std::vector<std::string> CheckSceneAssets(engine::World& world, const GameLevelData& gld,
                                          std::vector<std::string>* warnings) {
  std::vector<std::string> problems;
  Checker checker(world, problems, warnings);
  for (std::size_t i = 0; i < gld.sceneData.size(); ++i)
    checker.scene(gld.sceneData[i], i);
  return problems;
}

}  // namespace game
