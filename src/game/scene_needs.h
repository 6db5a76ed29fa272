#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

// What the game's code looks up in its scenes by name or type and takes for granted, beyond what each
// component asks of its own fields and object (`required()` fields and `needs` in its describe): the one
// table that those look-ups take their names from and that `mishap validate` checks every layout against.
struct SceneNeed {
  std::string_view component;  // an active, enabled component of this type (or one derived from it);
                               // empty: the object alone
  std::string_view object;     // on the active object of this name (empty: anywhere in the scene)
  std::string_view field;      // a field of it that, when the layout sets it...
  std::string_view forbidden;  // ...to this JSON value, makes it not count
  std::string_view why;        // what fails without it
};

struct SceneNeeds {
  std::string_view scene;  // the layout "Scenes/<scene>"
  std::vector<SceneNeed> needs;
};

// A template that a component's field names, and what the code makes of its copies.
struct TemplateFieldNeed {
  std::string_view component;
  std::string_view field;
  std::string_view carries;  // a component on the template's root
};

// A button that a component's field names, and the operation its taps must call: the next level comes only
// by the success panel's button.
struct ButtonNeed {
  std::string_view component;
  std::string_view field;
  std::string_view operation;
};

// The object the reward coins fly over and the toasts show on.
inline constexpr std::string_view kCanvas = "Canvas";

const std::vector<SceneNeeds>& sceneNeeds();
const std::vector<TemplateFieldNeed>& templateFieldNeeds();
const std::vector<ButtonNeed>& buttonNeeds();

// Loads every layout under Scenes/ and the scenes the game loads by name, and checks them against the table;
// then checks every template and layout that the world's resources hold by then (those of the catalogues
// included, when they were loaded first) against what their components need, and the templates their fields
// name. One line per problem, with the file and the member.
std::vector<std::string> CheckScenes(engine::World& world);

}  // namespace game
