#pragma once

#include <string>
#include <vector>

namespace app {

// What `mishap validate` checks: both catalogues (every broken expectation), the templates, clips and
// pictures the scenes of the catalogue name, every scene layout, and every template and layout loaded on the
// way against what the game's code looks up in them (game/scene_needs.h and the components' own needs). One
// line per problem, naming the file and the member; empty when the game can start every level. Lines about
// what plays but looks wrong go to `warnings`, when given.
std::vector<std::string> validateResources(const std::string& resources,
                                           std::vector<std::string>* warnings = nullptr);

}  // namespace app
