#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

// The sprites that a template's SpriteRenderers name, in file order (drawing order for the control items):
// what menus draw small pictures of a template with. A template that is not there names none.
std::vector<std::string> spritesNamedBy(engine::World& world, const std::string& templatePath);

}  // namespace game
