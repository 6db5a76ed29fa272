/*
 * Walks the component specs of a prototype, without creating the item, and collects one message
 * for each action name that would drive nothing. For an item's control it reads the raw JSON
 * fields, repeats the look-up the item makes in its own tree, and tests the names against the
 * triggers of the controller found or the names the light sequence knows. What cannot be resolved,
 * such as an animator without a loadable controller, gives no message. The helpers work on the
 * prototype's flat node list, where a node refers to its parent by index and a negative index ends
 * the chain.
 */
#include "game/actors/action_names_check.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "engine/io/resources.h"
#include "game/actors/item_anima_control.h"
#include "game/actors/lv5_item_change.h"
#include "game/actors/lv5_light_anima.h"

namespace game {

namespace {

using Node = engine::Prototype::Node;
using Spec = engine::Prototype::ComponentSpec;

// Whether node `i` is `owner` or lies below it along objects that start active, as the item's look-up at
// creation sees them.
bool reached(const std::vector<Node>& nodes, std::size_t i, std::size_t owner) {
  // The owner test comes before the active test, so an owner that itself starts inactive still
  // counts, while an inactive object below it cuts off itself and its descendants. With 7 under 5
  // under owner 2 and 5 inactive, the climb from 7 stops at 5 and gives false.
  for (int at = static_cast<int>(i); at >= 0; at = nodes[static_cast<std::size_t>(at)].parent) {
    if (static_cast<std::size_t>(at) == owner) return true;
    if (!nodes[static_cast<std::size_t>(at)].active) return false;
  }
  return false;
}

// The first component of the type on the owner or below it, in the order the look-up visits them.
const Spec* firstFrom(const std::vector<Node>& nodes, std::size_t owner, const engine::ComponentType& type,
                      std::size_t* at) {
  // Starting at the owner's own index relies on parents being listed before their children; the
  // lowest matching index wins.
  for (std::size_t i = owner; i < nodes.size(); ++i) {
    if (!reached(nodes, i, owner)) continue;
    for (const Spec& spec : nodes[i].components)
      if (spec.type->derivesFrom(type)) {
        *at = i;
        // Points into the prototype's own nodes, so it lives no longer than they do. The index in
        // at is written on a match only.
        return &spec;
      }
  }
  return nullptr;
}

// An absent field gives a null value. Text that does not parse gives a discarded value instead of
// an exception, and that is neither null, string nor array, so callers skip it.
nlohmann::json given(const Spec& spec, const char* field) {
  const auto it = spec.given.find(field);
  return it == spec.given.end() ? nlohmann::json() : nlohmann::json::parse(it->second, nullptr, false);
}

// The controller an animator's file names, or null when it names none (or one that did not load, which the
// file's own check reports).
std::shared_ptr<const engine::AnimatorController> controllerOf(const Spec& animator,
                                                               engine::Resources& resources) {
  const nlohmann::json path = given(animator, "controller");
  if (!path.is_string()) return nullptr;
  try {
    return resources.load<engine::AnimatorController>(path.get<std::string>());
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool isTrigger(const engine::AnimatorController& controller, const std::string& name) {
  // A negative index means the controller has no such parameter. One with the right name but
  // another type, such as a bool, does not count either.
  const int p = controller.findParameter(name);
  return p >= 0 && controller.parameters[static_cast<std::size_t>(p)].type ==
                       engine::AnimatorController::ParameterType::Trigger;
}

// The list put in brackets in a message, such as "Init, Rain", so the reader sees which names
// would have worked.
std::string triggersOf(const engine::AnimatorController& controller) {
  std::string triggers;
  for (const auto& p : controller.parameters)
    if (p.type == engine::AnimatorController::ParameterType::Trigger)
      triggers += (triggers.empty() ? "" : ", ") + p.name;
  return triggers.empty() ? "it has none" : triggers;
}

}  // namespace

std::vector<std::string> CheckActionNames(const engine::Prototype& prototype,
                                          const engine::Registry& registry, engine::Resources& resources) {
  std::vector<std::string> problems;
  const engine::ComponentType* control = registry.find(typeid(ItemAnimaControl));
  const engine::ComponentType* animatorType = registry.find(typeid(engine::Animator));
  const engine::ComponentType* lightsType = registry.find(typeid(Lv5LightAnima));
  const engine::ComponentType* changeType = registry.find(typeid(Lv5ItemChange));
  // The light and change types may be missing, as they are tested where they are used; without
  // these two the whole check is skipped.
  if (!control || !animatorType) return problems;
  const auto& nodes = prototype.nodes();
  for (std::size_t n = 0; n < nodes.size(); ++n)
    for (const Spec& spec : nodes[n].components) {
      if (!spec.copied && changeType && spec.type->derivesFrom(*changeType)) {
        // A control item's look sets two triggers of its own animator, when it has one.
        std::size_t at = 0;
        const Spec* found = firstFrom(nodes, n, *animatorType, &at);
        const auto controller = found ? controllerOf(*found, resources) : nullptr;
        // Each trigger is tested by itself, so one component can give two messages.
        for (const char* trigger : {Lv5ItemChange::kPickedTrigger, Lv5ItemChange::kPutBackTrigger})
          if (controller && !isTrigger(*controller, trigger))
            problems.push_back(fmt::format(
                "{}: {}: Lv5ItemChange sets the trigger \"{}\" of the Animator on \"{}\", but {} has no such "
                "trigger ({}); the item never changes its look",
                prototype.file(), spec.member, trigger, nodes[at].name, controller->path,
                triggersOf(*controller)));
        continue;
      }
      if (spec.copied || !spec.type->derivesFrom(*control)) continue;
      const nlohmann::json names = given(spec, "animatorClipNameList");
      if (!names.is_array()) continue;
      const nlohmann::json type = given(spec, "type");
      // The type may be written as its name or its number, 2 for CodeAnima and 0 for Animator. A
      // missing type counts as Animator, the member's default; with 1 both flags stay false and
      // the names are not checked.
      const bool code = type == "CodeAnima" || type == static_cast<int>(AniamtionType::CodeAnima);
      const bool animator =
          type.is_null() || type == "Animator" || type == static_cast<int>(AniamtionType::Animator);
      const auto report = [&](std::size_t i, const std::string& why) {
        problems.push_back(fmt::format("{}: {}.animatorClipNameList[{}]: {}; the item never plays it",
                                       prototype.file(), spec.member, i, why));
      };
      std::size_t at = 0;
      // The light sequence ignores names it does not know, which may be meant for the reaction behaviours.
      const nlohmann::json reactions = given(spec, "childControlList");
      const bool reacts = reactions.is_array() && !reactions.empty();
      // A CodeAnima item that has reactions, or no light sequence within reach, falls through and
      // is left at the animator test below.
      if (code && !reacts && lightsType && firstFrom(nodes, n, *lightsType, &at)) {
        for (std::size_t i = 0; i < names.size(); ++i)
          if (!names[i].is_string() || !Lv5LightAnima::knowsAction(names[i].get<std::string>()))
            report(i, fmt::format("{} is no action of the Lv5LightAnima on \"{}\" (event1, event2, event3)",
                                  names[i].dump(), nodes[at].name));
        continue;
      }
      if (!animator) continue;
      const Spec* found = firstFrom(nodes, n, *animatorType, &at);
      if (!found) continue;  // the names reach the reaction behaviours only
      const auto controller = controllerOf(*found, resources);
      if (!controller) continue;
      for (std::size_t i = 0; i < names.size(); ++i) {
        // An entry that is not a string is compared as its JSON text, so a number 3 is looked up
        // as "3" and reported under that name.
        const std::string name = names[i].is_string() ? names[i].get<std::string>() : names[i].dump();
        if (!isTrigger(*controller, name))
          report(i, fmt::format("\"{}\" is no trigger of {}, the controller of the Animator on \"{}\" ({})",
                                name, controller->path, nodes[at].name, triggersOf(*controller)));
      }
    }
  return problems;
}

}  // namespace game
