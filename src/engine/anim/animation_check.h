#pragma once

#include <string>
#include <vector>

#include "engine/core/prototype.h"

namespace engine {

class Registry;
class Resources;

// What the Animators of a template or layout ask of its objects that loading does not check: every curve of
// every clip its controller plays must find its object below the animator's object (by the curve's path) and
// there the component its property drives, with a number field of that name for a "Component.field" curve.
// A curve that finds neither moves nothing, silently. One line per problem, naming the file and the member:
// "ItemPrefabs/Snowman: components[1].controller: state \"Melt\" plays Anim/Clips/SnowmanMelt, whose curve
// localScale on \"Bdy\" finds no object \"Bdy\" below Snowman; it moves nothing".
std::vector<std::string> checkAnimatorCurves(const Prototype& prototype, const Registry& registry,
                                             Resources& resources);

}  // namespace engine
