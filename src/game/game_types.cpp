#include "game/game_types.h"

#include "engine/core/type_builder.h"
#include "game/audio/audio_manager.h"
#include "game/flow/game_manager.h"
#include "game/hud/play_ui.h"
#include "game/menus/settings_ui.h"
#include "game/puzzle/game_scene.h"

namespace game {

void registerGameTypes(engine::Registry& registry) {
  registry.add<GameManager>("GameManager");
  registry.add<GameScene>("GameScene");
  registry.add<PlayUI>("PlayUI");
  registry.add<SettingsUI>("SettingsUI");
  registry.add<AudioManager>("AudioManager");
}

}  // namespace game
