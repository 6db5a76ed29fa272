#pragma once

#include <string>
#include <vector>

namespace app {

// What `mishap validate` checks: both catalogues (every broken expectation, and what their reader would pass
// over: unknown members, nulls), the templates, clips and pictures the scenes of the catalogue name, every
// scene layout, every template of the template folders and every material, and every template and layout
// loaded on the way against what the game's code looks up in them (game/scene_needs.h, the components' own
// needs, the animation names and curves); then each authored scene under AuthoredScenes/, as make would save
// it. One line per problem, naming the file and the member; empty when the game can start every level. Lines
// about what plays but looks wrong go to `warnings`, when given.
std::vector<std::string> validateResources(const std::string& resources,
                                           std::vector<std::string>* warnings = nullptr);

}  // namespace app
