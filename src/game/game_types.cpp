/*
 * Ties the names used in templates and scene layouts to the game's component classes, and names
 * two physics layers. One function does it all: the two base classes go into the registry first,
 * then the components in groups, then the layers. A component whose class is not added here cannot
 * be named by a layout.
 */
#include "game/game_types.h"

#include "engine/core/type_builder.h"
#include "engine/physics/physics_layers.h"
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
#include "game/environment/camera_follow.h"
#include "game/environment/character_audio.h"
#include "game/environment/character_controller_2d.h"
#include "game/environment/gameplay_trigger.h"
#include "game/environment/light_color_controller.h"
#include "game/environment/light_color_setter.h"
#include "game/environment/light_intensity_controller.h"
#include "game/environment/material_setters.h"
#include "game/environment/node_attach.h"
#include "game/environment/object_activator.h"
#include "game/environment/on_screen_controls.h"
#include "game/environment/parallax_layer.h"
#include "game/environment/scene_link.h"
#include "game/environment/visible_only_during_night.h"
#include "game/flow/fly_coin.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_ui.h"
#include "game/flow/prepare.h"
#include "game/flow/result_ui.h"
#include "game/hud/caption_band.h"
#include "game/hud/dev_panel.h"
#include "game/hud/how_to_play.h"
#include "game/hud/play_ui.h"
#include "game/hud/tips.h"
#include "game/menus/level_select_ui.h"
#include "game/menus/settings_ui.h"
#include "game/menus/shop_ui.h"
#include "game/menus/toast.h"
#include "game/puzzle/btn_control.h"
#include "game/puzzle/choose_again_btn.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/generator.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/item_feedback.h"
#include "game/puzzle/items_control.h"
#include "game/puzzle/weather_look.h"

namespace game {

// Each string is spelled like its class, but the compiler does not check that the two agree.
// Renaming a class leaves its string as it was, and changing a string breaks the layouts and
// templates that use it.
void registerGameTypes(engine::Registry& registry) {
  // Bases first: derived classes take over their fields and operations.
  registry.add<ChildControlBase>("ChildControlBase");
  // A new base class belongs up here with these two. Added after a class that derives from it, it
  // would come too late to pass on its fields and operations.
  registry.add<CodeAnimationBase>("CodeAnimationBase");

  // Prepare declares no describe() of its own, unlike PrepareUI: it has no fields to set and does
  // its work in onStart.
  registry.add<Prepare>("Prepare");
  registry.add<PrepareUI>("PrepareUI");
  // ResultUI uses GameManager::instance without a check, so a scene that shows a result needs this
  // component as well. PauseUI does check, and without a manager it refuses to pause.
  registry.add<GameManager>("GameManager");
  registry.add<PlayUI>("PlayUI");
  registry.add<CaptionBand>("CaptionBand");
  registry.add<DevPanel>("DevPanel");
  registry.add<Tips>("Tips");
  // Its describe() marks all seven handles as required, because the result code uses them without
  // testing them. It also lists NextLevel_, the name that invoke() is given for the delayed step
  // to the next level.
  registry.add<ResultUI>("ResultUI");
  // None of its three handles is marked as required; the code tests each one before use, so a
  // layout may leave out the mask, the panel or the settings.
  registry.add<PauseUI>("PauseUI");
  registry.add<HowToPlay>("HowToPlay");
  registry.add<FlyCoin>("FlyCoin");
  // Both PrepareUI and PauseUI hold a handle to this type. PrepareUI calls Show() on it directly,
  // so a start panel's layout has to set that field.
  registry.add<SettingsUI>("SettingsUI");
  registry.add<Switch>("Switch");
  registry.add<ShopUI>("ShopUI");
  registry.add<LookCard>("LookCard");
  registry.add<LevelSelectUI>("LevelSelectUI");
  registry.add<LevelTile>("LevelTile");
  registry.add<LevelSelectLink>("LevelSelectLink");
  registry.add<Toast>("Toast");
  // CaptionBand reads the sounding voices through AudioManager::instance; in a scene without this
  // component the caption line stays empty.
  registry.add<AudioManager>("AudioManager");
  registry.add<SceneAudio>("SceneAudio");
  registry.add<MusicDirector>("MusicDirector");

  // The puzzle components, from the headers under game/puzzle.
  registry.add<GameScene>("GameScene");
  registry.add<Generator>("Generator");
  registry.add<ItemsControl>("ItemsControl");
  registry.add<ItemAttribute>("ItemAttribute");
  registry.add<BtnControl>("BtnControl");
  registry.add<ChooseAgainBtn>("ChooseAgainBtn");
  registry.add<ItemFeedback>("ItemFeedback");
  registry.add<WeatherLook>("WeatherLook");

  // Those of the actors that derive from one of the two bases rely on the base having been added
  // at the top of this function.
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

  // The authoring components go into the same registry as those for play, so layouts for either
  // can be read after this one call.
  registry.add<LevelSceneData>("LevelSceneData");
  registry.add<SetEventPoint>("SetEventPoint");
  registry.add<Maker>("Maker");
  registry.add<AuthoringView>("AuthoringView");

  // Behaviours that act on their own in the scenes that hold them: the time of day, light flicker, sprite
  // shape pins, and the side-view playground's character, parallax, triggers and on-screen controls.
  registry.add<LightColorController>("LightColorController");
  registry.add<LightColorSetter>("LightColorSetter");
  registry.add<MaterialColorSetter>("MaterialColorSetter");
  registry.add<MaterialVectorSetter>("MaterialVectorSetter");
  registry.add<VisibleOnlyDuringNight>("VisibleOnlyDuringNight");
  registry.add<LightIntensityController>("LightIntensityController");
  registry.add<NodeAttach>("NodeAttach");
  registry.add<ConformingSpline>("ConformingSpline");
  // This class also holds the names given to the two ground layers below.
  registry.add<CharacterController2D>("CharacterController2D");
  registry.add<CharacterAudio>("CharacterAudio");
  registry.add<ParallaxLayer>("ParallaxLayer");
  registry.add<ObjectActivator>("ObjectActivator");
  registry.add<GameplayTrigger>("GameplayTrigger");
  registry.add<OnScreenControls>("OnScreenControls");
  registry.add<OnScreenButton>("OnScreenButton");
  registry.add<CameraFollow>("CameraFollow");
  registry.add<SceneLink>("SceneLink");
  // The layer table is separate from the registry passed in. The reference matters: a plain auto
  // would name the layers in a copy.
  auto& layers = engine::PhysicsLayers::project();
  // Two constants share each name: the game's own is the layer number, 8 here and 9 below, and the
  // controller's is the name given to it.
  layers.setName(kSoftGroundLayer, CharacterController2D::kSoftGroundLayer);
  layers.setName(kHardGroundLayer, CharacterController2D::kHardGroundLayer);
}

}  // namespace game
