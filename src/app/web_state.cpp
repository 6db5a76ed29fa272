#include "app/web_state.h"

#include <emscripten.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/ui/text.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_ui.h"
#include "game/flow/result_ui.h"
#include "game/hud/how_to_play.h"
#include "game/hud/play_ui.h"
#include "game/menus/toast.h"
#include "game/menus/toast_manager.h"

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

bool shows(const engine::SceneObject& o) {
  return o.activeInHierarchy();
}

// What has been told through the page's live region, so that each thing is told once when it shows.
struct Told {
  const game::GameManager* manager = nullptr;
  std::string level, hint, result, toast;
};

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

// The page's announcements (index.html polls this each frame): what a player must know that has shown
// since the last call, in words for assistive technology: the level and its hint when a level opens, the
// result and the reward, each toast. Lines joined by newlines; empty when nothing is new. Valid until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mishap_news() {
  static std::string text;
  static app::Told told;
  std::vector<std::string> news;
  engine::World* world = app::shown;
  const game::GameManager* manager = game::GameManager::instance.get();
  const game::PlayUI* ui = manager ? manager->playUI.get() : nullptr;
  if (world && ui && app::shows(ui->object())) {
    const std::string level = ui->levelText ? ui->levelText->text : "";
    const std::string hint = ui->hintText && ui->hintBg && app::shows(*ui->hintBg) ? ui->hintText->text : "";
    if (manager != told.manager || level != told.level) {
      news.push_back(hint.empty() ? level : level + ". " + hint);
      told.manager = manager;
      told.level = level;
    } else if (hint != told.hint && !hint.empty()) {
      news.push_back(hint);
    }
    told.hint = hint;
    const std::string result = app::shownResult(manager->userInput ? manager : nullptr);
    if (result != told.result) {
      const game::ResultUI* panel = manager->resultUI.get();
      if (result == "success")
        news.push_back("Level done. Reward " + (panel && panel->rewardText ? panel->rewardText->text : "") +
                       " coins.");
      else if (result == "fail")
        news.push_back("The level failed: no accident this time.");
      told.result = result;
    }
  } else {
    told.manager = nullptr;
    told.level.clear();
    told.result = "none";
  }
  if (world) {
    const game::Toast* toast = game::ToastManager::cache(*world).curToast.get();
    const std::string shown =
        toast && app::shows(toast->object()) && toast->toastText ? toast->toastText->text : std::string();
    if (shown != told.toast && !shown.empty()) news.push_back(shown);
    told.toast = shown;
  }
  text.clear();
  for (const std::string& line : news)
    text += (text.empty() ? "" : "\n") + line;
  return text.c_str();
}
