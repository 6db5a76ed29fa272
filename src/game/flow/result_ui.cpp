#include "game/flow/result_ui.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/trace.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/data/level_progress.h"
#include "game/flow/game_manager.h"
#include "game/flow/sdk_manager.h"
#include "game/hud/play_ui.h"
#include "game/menus/toast_manager.h"

namespace game {

void ResultUI::ShowResult(bool isSuccess) {
  object().setActive(true);
  if (isSuccess)
    Success();
  else
    Fail();
}

void ResultUI::Success() {
  GameManager& gm = *GameManager::instance;
  SDKManager::LevelCompleted(world(), gm.curLevel);
  winbg->setActive(true);
  successPanel->setActive(true);
  failPanel->setActive(false);
  gm.playUI->ShowMoney();
  const int r = world().random().range(1, 5);
  // In 64 bits: a level number near the int limit pays the most there is, not a negative reward.
  const std::int64_t reward = 5 * std::int64_t{gm.curLevel} + 2 * r + 50;
  rewardCash = static_cast<int>(std::clamp<std::int64_t>(reward, 0, std::numeric_limits<int>::max()));
  rewardText->text = "+" + std::to_string(rewardCash);
  progressNotes(gm);
  engine::Trace::emit(world(), "result_shown",
                      {{"success", true}, {"level", gm.curLevel}, {"reward", rewardCash}});  // trace
}

// A replayed level was paid when it was first solved: it says so and pays nothing. Solving the last level
// says that the levels come round again.
void ResultUI::progressNotes(const GameManager& gm) {
  if (gm.isReplay) {
    rewardCash = 0;
    rewardText->text = "+0";
    ToastManager::Show(world(), std::string(kReplayNote), kNoteSeconds);
    return;
  }
  const LevelProgress progress = LevelProgress::of(world());
  if (progress.solvesTheLast(gm.curLevel))
    ToastManager::Show(world(),
                       fmt::format("All {} levels solved! Next, they come round again.", progress.levelCount),
                       kNoteSeconds);
}

void ResultUI::Fail() {
  SDKManager::LevelFailed(world(), GameManager::instance->curLevel);
  failbg->setActive(true);
  successPanel->setActive(false);
  failPanel->setActive(true);
  engine::Trace::emit(world(), "result_shown",
                      {{"success", false}, {"level", GameManager::instance->curLevel}});  // trace
}

void ResultUI::tapSound() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
}

// A disabled button takes no pointer taps, but code and the keyboard can still click it: the checks keep a
// second click from paying the reward twice or reloading twice.
void ResultUI::Retry() {
  if (!retrybtn->enabled()) return;
  tapSound();
  retrybtn->setEnabled(false);
  GameManager::instance->ReloadLevel();
}

void ResultUI::NextLevel() {
  if (!nextlevelbtn->enabled()) return;
  tapSound();
  nextlevelbtn->setEnabled(false);
  GameManager& gm = *GameManager::instance;
  // A test play in the level maker earns nothing and stores nothing: it goes back to authoring.
  if (gm.isMakeScene) {
    gm.NextLevel();
    return;
  }
  gm.FlyCoins(rewardCash, std::min(rewardCash / 5, kMaxRewardCoins), rewardText->object().position(),
              gm.isReplay ? std::nullopt : std::optional<int>(gm.NextLevelNumber()));
  invoke("NextLevel_", kNextLevelDelay);
}

void ResultUI::NextLevel_() {
  GameManager::instance->NextLevel();
}

void ResultUI::Close() {
  cancelInvoke("NextLevel_");
  for (const auto& part : {winbg, failbg, successPanel, failPanel})
    part->setActive(false);
  object().setActive(false);
  nextlevelbtn->setEnabled(true);
  retrybtn->setEnabled(true);
  rewardCash = 0;
}

void ResultUI::describe(engine::TypeBuilder<ResultUI>& t) {
  t.field("successPanel", &ResultUI::successPanel)
      .required()
      .field("failPanel", &ResultUI::failPanel)
      .required()
      .field("rewardText", &ResultUI::rewardText)
      .required()
      .field("winbg", &ResultUI::winbg)
      .required()
      .field("failbg", &ResultUI::failbg)
      .required()
      .field("nextlevelbtn", &ResultUI::nextlevelbtn)
      .required()
      .field("retrybtn", &ResultUI::retrybtn)
      .required()
      .operation("Retry", &ResultUI::Retry)
      .operation("NextLevel", &ResultUI::NextLevel)
      .operation("NextLevel_", &ResultUI::NextLevel_);
}

}  // namespace game
