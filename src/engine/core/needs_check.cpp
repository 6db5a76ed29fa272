/*
 * Lists what the components in a prototype lack: required fields left unset, and component types
 * needed on the same object or below it. The check reads the prototype's nodes and the registered
 * types, and adds a message for each gap instead of stopping at the first. An empty list means no
 * gap was found.
 */
#include "engine/core/needs_check.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/registry.h"

namespace engine {

namespace {

bool carries(const Prototype::Node& node, const ComponentType& wanted) {
  return std::any_of(node.components.begin(), node.components.end(),
                     [&](const Prototype::ComponentSpec& c) { return c.type->derivesFrom(wanted); });
}

// Whether node `i` lies below `owner` along objects that start active (as the look-up below an object sees
// them).
bool activeBelow(const std::vector<Prototype::Node>& nodes, std::size_t i, std::size_t owner) {
  // Climbs from node i through its parents. The owner is compared before its active flag is read,
  // so an inactive owner still matches, while an inactive node i or one between them ends the
  // search. A negative parent marks a root.
  for (int at = static_cast<int>(i); at >= 0; at = nodes[static_cast<std::size_t>(at)].parent) {
    if (static_cast<std::size_t>(at) == owner) return true;
    if (!nodes[static_cast<std::size_t>(at)].active) return false;
  }
  return false;
}

}  // namespace

std::vector<std::string> checkNeeds(const Prototype& prototype, const Registry& registry) {
  std::vector<std::string> problems;
  const auto& nodes = prototype.nodes();
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    for (const Prototype::ComponentSpec& spec : nodes[n].components) {
      const std::string& type = spec.type->name();
      // Copied components skip the field check, but the needs below are still checked for them.
      if (!spec.copied)
        for (const FieldInfo& field : spec.type->fields())
          if (field.required && !spec.given.contains(field.name))
            problems.push_back(
                fmt::format("{}: {}: {} needs \"{}\" set", prototype.file(), spec.member, type, field.name));
      for (const ComponentType::Need& need : spec.type->needs()) {
        const ComponentType* wanted = registry.find(need.type);
        if (!wanted) continue;  // an unregistered class cannot be in any file
        bool found = carries(nodes[n], *wanted);
        // Starting after n relies on parents standing before their children in the node list; a
        // descendant with a lower index would not be looked at. Without inChildren the loop does
        // not run, and the first match ends it.
        for (std::size_t i = n + 1; need.inChildren && !found && i < nodes.size(); ++i)
          found = carries(nodes[i], *wanted) && activeBelow(nodes, i, n);
        if (!found)
          problems.push_back(fmt::format("{}: {}: {} needs a {} on its object{}", prototype.file(),
                                         spec.member, type, wanted->name(),
                                         need.inChildren ? " or below it" : ""));
      }
    }
  }
  return problems;
}

}  // namespace engine
