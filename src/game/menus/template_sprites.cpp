/*
 * Collects sprite paths from a template's component data without creating an object from it.
 */
#include "game/menus/template_sprites.h"

#include <nlohmann/json.hpp>

#include "engine/core/prototype.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"

namespace game {

std::vector<std::string> spritesNamedBy(engine::World& world, const std::string& templatePath) {
  std::vector<std::string> sprites;
  const auto prototype = world.resources().tryLoad<engine::Prototype>(templatePath);
  if (!prototype) return sprites;
  for (const auto& node : prototype->nodes())
    for (const auto& spec : node.components) {
      if (spec.type->name() != "SpriteRenderer") continue;
      const auto given = spec.given.find("sprite");
      if (given == spec.given.end()) continue;
      // The value is JSON text. Parsing runs with exceptions off, so malformed text gives a
      // discarded value, which is not a string and is skipped like a null.
      const auto path = nlohmann::json::parse(given->second, nullptr, false);
      if (path.is_string()) sprites.push_back(path.get<std::string>());
    }
  return sprites;
}

}  // namespace game
