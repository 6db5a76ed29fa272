#pragma once

#include <string>
#include <vector>

namespace engine {
class Prototype;
class Registry;
class Resources;
}  // namespace engine

namespace game {

// The action names of each ItemAnimaControl of a template or layout, against what they drive: for the
// Animator type, every name must be a trigger of the controller of the animator the item finds (on its own
// object, else on the first object below it that starts active); for the CodeAnima type without reaction
// behaviours, one the light sequence knows. A name that is neither plays nothing and the item never moves.
// One line per problem, naming the file and the member. An item without an animator passes its names to its
// reaction behaviours only, which leave names they do not know alone.
std::vector<std::string> CheckActionNames(const engine::Prototype& prototype,
                                          const engine::Registry& registry, engine::Resources& resources);

}  // namespace game
