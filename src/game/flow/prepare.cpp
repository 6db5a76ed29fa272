/*
 * Runs the start scene once, then hands over to the play scene. onStart applies the comfort
 * settings, stamps the launch times into the preference store, starts the SDK and ends by loading
 * the play scene. The two scenes share only stored preferences here, so everything the play scene
 * should find is written before the load.
 */
#include "game/flow/prepare.h"

#include <string>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/date_time.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"
#include "game/flow/sdk_manager.h"
#include "game/menus/comfort.h"
#include "game/menus/settings_ui.h"

namespace game {

void Prepare::onStart() {
  Comfort::apply(world());
  FirstLoginMark();
  LoginMark();
  SDKManager::InitOrvoKit(world());
  world().prefs().setInt(G::LOAD_START_UI, G::LOAD_YES);
  world().loadScene(Scenes::PLAY_SCENE);
}

void Prepare::FirstLoginMark() {
  // The key's presence alone marks a first launch, so later launches leave the stored time
  // untouched.
  if (world().prefs().hasKey(G::FIRST_LOGIN_TIME)) return;
  const engine::LocalDateTime now = engine::GameDate::now(world());
  // The time is kept as the decimal text of its binary form, not as the readable text that goes to
  // the log.
  world().prefs().setString(G::FIRST_LOGIN_TIME, std::to_string(now.toBinary()));
  world().log().info("Saving first login time:{}", now.toText());
}

void Prepare::LoginMark() {
  const engine::LocalDateTime now = engine::GameDate::now(world());
  world().prefs().setString(G::LOGIN_TIME, std::to_string(now.toBinary()));
  world().log().info("Saving login time:{}", now.toText());
}

void PrepareUI::StartGame() {
  world().loadScene(Scenes::PLAY_SCENE);
}

void PrepareUI::ShowSetting() {
  settings->Show();
}

void PrepareUI::describe(engine::TypeBuilder<PrepareUI>& t) {
  t.field("settings", &PrepareUI::settings)
      .operation("StartGame", &PrepareUI::StartGame)
      .operation("ShowSetting", &PrepareUI::ShowSetting);
}

}  // namespace game
