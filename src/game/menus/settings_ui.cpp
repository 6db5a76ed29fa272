#include "game/menus/settings_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"

namespace game {

void SettingsUI::Show() {
  object().setActive(true);
}
void SettingsUI::Hide() {
  object().setActive(false);
}

void SettingsUI::describe(engine::TypeBuilder<SettingsUI>& t) {
  t.operation("Show", &SettingsUI::Show).operation("Hide", &SettingsUI::Hide);
}

}  // namespace game
