#include "game/game_types.h"

#include "engine/core/type_builder.h"
#include "game/actors/background.h"
#include "game/actors/child_control_base.h"
#include "game/actors/item_anima_control.h"
#include "game/actors/lv5_item_change.h"
#include "game/actors/lv5_light_anima.h"
#include "game/actors/reaction_behaviours.h"
#include "game/audio/audio_manager.h"
#include "game/audio/music_director.h"
#include "game/authoring/authoring_view.h"
#include "game/authoring/level_scene_data.h"
#include "game/authoring/maker.h"
#include "game/authoring/set_event_point.h"
#include "game/flow/fly_coin.h"
#include "game/flow/game_manager.h"
#include "game/flow/prepare.h"
#include "game/flow/result_ui.h"
#include "game/hud/dev_panel.h"
#include "game/hud/play_ui.h"
#include "game/hud/tips.h"
#include "game/menus/settings_ui.h"
#include "game/menus/shop_ui.h"
#include "game/menus/toast.h"
#include "game/puzzle/btn_control.h"
#include "game/puzzle/choose_again_btn.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"

namespace game {

void registerGameTypes(engine::Registry& registry) {
  // Bases first: derived classes take over their fields and operations.
  registry.add<ChildControlBase>("ChildControlBase");
  registry.add<CodeAnimationBase>("CodeAnimationBase");

  registry.add<Prepare>("Prepare");
  registry.add<PrepareUI>("PrepareUI");
  registry.add<GameManager>("GameManager");
  registry.add<PlayUI>("PlayUI");
  registry.add<DevPanel>("DevPanel");
  registry.add<Tips>("Tips");
  registry.add<ResultUI>("ResultUI");
  registry.add<FlyCoin>("FlyCoin");
  registry.add<SettingsUI>("SettingsUI");
  registry.add<Switch>("Switch");
  registry.add<ShopUI>("ShopUI");
  registry.add<Toast>("Toast");
  registry.add<AudioManager>("AudioManager");
  registry.add<SceneAudio>("SceneAudio");
  registry.add<MusicDirector>("MusicDirector");

  registry.add<GameScene>("GameScene");
  registry.add<Generator>("Generator");
  registry.add<ItemsControl>("ItemsControl");
  registry.add<ItemAttribute>("ItemAttribute");
  registry.add<BtnControl>("BtnControl");
  registry.add<ChooseAgainBtn>("ChooseAgainBtn");

  registry.add<ItemAnimaControl>("ItemAnimaControl");
  registry.add<Background>("Background");
  registry.add<Lv5LightAnima>("Lv5LightAnima");
  registry.add<Lv5ItemChange>("Lv5ItemChange");
  registry.add<DrnoeControl>("DrnoeControl");
  registry.add<LightControl>("LightControl");
  registry.add<RoleControl>("RoleControl");
  registry.add<Lv5RoleControl>("Lv5RoleControl");
  registry.add<Lv5CartonControl>("Lv5CartonControl");
  registry.add<Lv5CloudControl>("Lv5CloudControl");

  registry.add<LevelSceneData>("LevelSceneData");
  registry.add<SetEventPoint>("SetEventPoint");
  registry.add<Maker>("Maker");
  registry.add<AuthoringView>("AuthoringView");
}

}  // namespace game
