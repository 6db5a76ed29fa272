#pragma once

#include <string>
#include <vector>

#include "engine/core/prototype.h"

namespace engine {

class Registry;

// What a template or layout lacks of what its components' code takes for granted (docs/formats.md, Needs):
// a field marked required that the file leaves unset or null, and a component another one looks up on its
// object (or below it, among the objects that start active) that is not there. One line per problem, naming
// the file and the member: "Scenes/Play: objects[2].components[0]: GameManager needs \"playUI\" set".
std::vector<std::string> checkNeeds(const Prototype& prototype, const Registry& registry);

}  // namespace engine
