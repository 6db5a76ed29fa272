/*
 * Walks the components of a prototype's nodes and, for those of the Animator type with a
 * controller given, loads that controller and tests its states' clips curve by curve. A curve
 * passes in two steps: its path must lead to a node below the animator's node, and that node must
 * then have what the curve's property drives. The node tree is searched as data, so no scene
 * object is made. Failures become text lines in the order they are found, and an identical line is
 * reported once.
 */
#include "engine/anim/animation_check.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/registry.h"
#include "engine/io/resources.h"

namespace engine {

namespace {

using Node = Prototype::Node;

// The node a curve's path names below `from` (child names, as SceneObject::find reads them), or -1.
int below(const std::vector<Node>& nodes, std::size_t from, const std::string& path) {
  // An index into `nodes`, which turns to -1 at the first segment without a match and so ends the
  // loop. "Body/Arm" takes two rounds: "Body" is sought among the children of `from`, then "Arm"
  // among the children of that node.
  int at = static_cast<int>(from);
  std::size_t start = 0;
  while (at >= 0 && start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment(path.data() + start, end - start);
    // Moved past the slash before the empty segment is skipped, or the loop would never end. An
    // empty path makes one round with an empty segment and so yields `from` itself.
    start = end + 1;
    if (segment.empty()) continue;
    int child = -1;
    // The first child of that name in node order is taken. A later sibling of the same name is not
    // tried, even when the rest of the path fails below the first.
    for (std::size_t i = 0; i < nodes.size() && child < 0; ++i)
      if (nodes[i].parent == at && nodes[i].name == segment) child = static_cast<int>(i);
    at = child;
  }
  return at;
}

// The channels of one vector or colour share a name here. This is what makes their problem lines
// equal, so that the caller can drop the repeats.
std::string propertyName(const AnimationCurve& curve) {
  switch (curve.property) {
    case ClipProperty::PositionX:
    case ClipProperty::PositionY:
    case ClipProperty::PositionZ:
      return "localPosition";
    case ClipProperty::Rotation:
      return "localRotation";
    case ClipProperty::ScaleX:
    case ClipProperty::ScaleY:
    case ClipProperty::ScaleZ:
      return "localScale";
    case ClipProperty::ColorR:
    case ClipProperty::ColorG:
    case ClipProperty::ColorB:
    case ClipProperty::ColorA:
      return "SpriteRenderer.color";
    case ClipProperty::Sprite:
      return "SpriteRenderer.sprite";
    case ClipProperty::Enabled:
      return "SpriteRenderer.enabled";
    case ClipProperty::Active:
      return "active";
    case ClipProperty::Field:
      return curve.component + "." + curve.field;
  }
  return "?";
}

// Why the node cannot take the curve's property (the end of a sentence), or "" when it can. Colour, sprite
// and enabled curves drive the object's SpriteRenderer; a field curve the first component of exactly that
// name.
std::string missing(const Node& node, const AnimationCurve& curve, const Registry& registry) {
  // Compares the exact type name, so a component derived from the wanted one does not count.
  const auto has = [&](const std::string& name) {
    return std::any_of(node.components.begin(), node.components.end(),
                       [&](const Prototype::ComponentSpec& c) { return c.type->name() == name; });
  };
  switch (curve.property) {
    case ClipProperty::ColorR:
    case ClipProperty::ColorG:
    case ClipProperty::ColorB:
    case ClipProperty::ColorA:
    case ClipProperty::Sprite:
    case ClipProperty::Enabled:
      return has("SpriteRenderer") ? "" : ", an object that has no SpriteRenderer";
    case ClipProperty::Field: {
      // Tested from the general to the particular, so that the message names the first cause: an
      // unregistered component, one the node lacks, then a field that is absent or not a number.
      const ComponentType* type = registry.find(curve.component);
      if (!type) return fmt::format(", but there is no component \"{}\"", curve.component);
      if (!has(curve.component)) return fmt::format(", an object that has no {}", curve.component);
      const FieldInfo* field = type->field(curve.field);
      if (!field || !field->number)
        return fmt::format(", whose {} has no number field \"{}\"", curve.component, curve.field);
      return "";
    }
    // Position, rotation, scale and the active flag belong to the object itself and need no
    // component.
    default:
      return "";
  }
}

}  // namespace

std::vector<std::string> checkAnimatorCurves(const Prototype& prototype, const Registry& registry,
                                             Resources& resources) {
  std::vector<std::string> problems;
  std::set<std::string> told;  // a vector or colour curve is split by channel: one line for all of them
  const ComponentType* animatorType = registry.find(typeid(Animator));
  if (!animatorType) return problems;
  const auto& nodes = prototype.nodes();
  for (std::size_t n = 0; n < nodes.size(); ++n)
    for (const Prototype::ComponentSpec& spec : nodes[n].components) {
      if (spec.copied || !spec.type->derivesFrom(*animatorType) || !spec.given.contains("controller"))
        continue;
      // The controller loaded with the file (a path that does not load failed it then): the cached one.
      const auto path = nlohmann::json::parse(spec.given.find("controller")->second, nullptr, false);
      // The parse does not throw: malformed text gives a discarded value, which is no string and
      // is passed over here just as a null controller is.
      if (!path.is_string()) continue;
      std::shared_ptr<const AnimatorController> controller;
      try {
        controller = resources.load<AnimatorController>(path.get<std::string>());
      } catch (const std::exception&) {
        continue;
      }
      for (const AnimatorController::State& state : controller->states) {
        if (!state.clip) continue;
        for (const AnimationCurve& curve : state.clip->curves) {
          const int target = below(nodes, n, curve.path);
          const std::string on = curve.path.empty() ? fmt::format("{} itself", nodes[n].name)
                                                    : fmt::format("\"{}\"", curve.path);
          std::string why;
          // This test must come first, since a target of -1 cast to an index would read outside
          // `nodes`.
          if (target < 0)
            why = fmt::format(" finds no object \"{}\" below {}", curve.path, nodes[n].name);
          else if (std::string lack = missing(nodes[static_cast<std::size_t>(target)], curve, registry);
                   !lack.empty())
            why = lack;
          if (why.empty()) continue;
          std::string line = fmt::format(
              "{}: {}.controller: state \"{}\" plays {}, whose curve {} on {}{}; it "
              "moves nothing",
              prototype.file(), spec.member, state.name, state.clip->path, propertyName(curve), on, why);
          // The set only answers whether a line is new; the vector keeps the order of finding. A
          // colour curve with four channels on a node without a SpriteRenderer gives the same line
          // four times and is listed once.
          if (told.insert(line).second) problems.push_back(std::move(line));
        }
      }
    }
  return problems;
}

}  // namespace engine
