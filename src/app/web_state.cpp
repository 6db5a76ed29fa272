#include "app/web_state.h"

#include <emscripten.h>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_ui.h"
#include "game/flow/result_ui.h"
#include "game/hud/how_to_play.h"

namespace app {

namespace {

EM_JS(int, pageStorageReady, (), { return Module.storageReady ? 1 : 0; });

engine::World* shown = nullptr;

// The result panel that shows: "success", "fail" or "none".
std::string shownResult(const game::GameManager* manager) {
  const game::ResultUI* result = manager ? manager->resultUI.get() : nullptr;
  if (!result) return "none";
  const auto showing = [](const engine::Handle<engine::SceneObject>& panel) {
    const engine::SceneObject* o = panel.get();
    return o && o->activeInHierarchy();
  };
  if (showing(result->successPanel)) return "success";
  if (showing(result->failPanel)) return "fail";
  return "none";
}

}  // namespace

void showStateToPage(engine::World& world) {
  shown = &world;
}

}  // namespace app

// The page's window.mishap.state(): the game as a JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mishap_state() {
  static std::string text;
  nlohmann::json state = nlohmann::json::object();
  if (engine::World* world = app::shown) {
    const game::GameManager* manager = game::GameManager::instance.get();
    if (manager && !manager->userInput) manager = nullptr;  // a level that has not begun
    state["scene"] = world->sceneName();
    state["frames"] = world->clock().frameCount();
    state["level"] = world->prefs().getInt(game::G::LEVEL, 1);
    state["money"] = game::G::dc(*world).GetMoney();
    state["result"] = app::shownResult(manager);
    // A level takes the player's input once the start panel is gone (isMaskUI), until its result, while no
    // pause and no how-to-play card is on top: a drag in the Start phase, or on a cloud level before it the
    // choice of the weather.
    const game::HowToPlay* card = manager ? manager->howToPlay.get() : nullptr;
    const bool inPlay =
        manager && (manager->gp == game::GamePhase::Prepare || manager->gp == game::GamePhase::Start);
    state["playable"] =
        inPlay && !manager->isMaskUI && !game::PauseUI::GamePaused(*world) && !(card && card->showing());
  }
  state["storageReady"] = app::pageStorageReady() != 0;
  text = state.dump();
  return text.c_str();
}
