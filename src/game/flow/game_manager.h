#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "game/data/records.h"
#include "game/flow/user_input.h"
#include "game/puzzle/play_host.h"

namespace engine {
class Prototype;
}

namespace game {

class HowToPlay;
class PauseUI;
class PlayUI;
class SettingsUI;
class ResultUI;

// Runs one level of the play scene: loads the data, chooses the level from the stored level number, has the
// scene built, and either begins play or waits on the start panel. A new one comes with every load of the
// play scene; the first live one is the instance and any other removes its object.
class GameManager : public engine::Component, public PlayHost {
 public:
  static engine::Handle<GameManager> instance;

  // Set in the scene layout.
  engine::Handle<SettingsUI> settingsUI;
  engine::Handle<PlayUI> playUI;
  engine::Handle<ResultUI> resultUI;
  std::shared_ptr<const engine::Prototype> flyCoinPrefab;
  bool isMakeScene = false;             // the level maker builds scenes itself: the level start builds none
  engine::Handle<PauseUI> pauseUI;      // none: the level cannot be paused
  engine::Handle<HowToPlay> howToPlay;  // the first-time prompt; none: no prompt

  // Kept by the game manager.
  GamePhase gp = GamePhase::Prepare;
  std::unique_ptr<UserInput> userInput;
  LevelData curLevelData;
  int curLevel = 1;  // the stored level number, not wrapped (a replay's: its position); the HUD shows it
  bool isShowFail = false;
  // A solved level chosen again from the level select: it pays nothing and leaves "Level" as it is.
  bool isReplay = false;
  std::optional<std::string> curHint;
  bool isMaskUI = false;

  // The level maker's test play (isMakeScene): what the result's retry, its next and the return button do
  // instead of loading the play scene, which would leave the maker. Set by the maker; retry plays the scene
  // again, next and return go back to authoring.
  std::function<void()> madeSceneRetry;
  std::function<void()> madeSceneBack;
  // The level maker's test play of the scene with this id, built already: it plays as the level catalogue
  // has a player meet it, with the number, hint and fail panel of the first level that plays it; a scene no
  // level plays yet shows "Scene <id>", the game's default hint and no fail panel.
  void TakeLevelOfScene(int sceneId);
  // Puts the level in play away at once, whatever it was doing: its delayed cues, routines, sounds, hint
  // walk, weather buttons and pointer input stop, and every panel it opened closes (result, hint
  // picture, how-to-play card, settings, toast, money, coins in flight). The level maker's way back.
  void EndPlay();

  void InitGameData();
  void GameStart();
  void ActivateUI();
  void SunLevel();
  void CloudLevel();
  void PlayUIActive(bool active);
  void AddMoney(int amount);
  // The level number after curLevel; it stops at the int limit rather than wrap.
  int NextLevelNumber() const;
  void AddLevel();
  void ReloadLevel();
  void NextLevel();

  // The result screen, 1 scaled second after a drop was resolved.
  void ShowResult(bool isSuccess) override;
  engine::Routine ShowResult_(bool isSuccess, float delay);
  // The reward flight: `count` coins spray around startPos (world position) and fly to the money counter,
  // where the whole amount is added and saved at once. Several flights may run together. A level's reward
  // names the level it reaches, which is stored with the money in the same save: a game killed after the
  // coins arrived neither replays the level nor pays its reward twice.
  void FlyCoins(int amount, int count, engine::Vec3 startPos, std::optional<int> reachedLevel = std::nullopt);
  engine::Routine FLyCoins_(int amount, int count, engine::Vec3 startPos, std::optional<int> reachedLevel);

  // Gesture callbacks handed to the pointer reader.
  void ControlStart(engine::Vec2 pos) override;
  void ControlMove(engine::Vec2) {}
  void ControlStationary(engine::Vec2) {}
  void ControlEnd(engine::Vec2) {}

  // Bound to controls in the layout.
  void GameTip();
  void CloseTip();
  void ShowSettings();
  void GoToShopScene();
  void ReturnBtnOnClick();
  void GameOver() { gp = GamePhase::GameOver; }
  void GamePlay();
  void ChooseAttributeBtn(bool active);
  // The "?" button: the instruction line again, or the how-to-play card while there is no instruction yet.
  void ShowInstruction();
  // The handler of every attribute button.
  void ItemAttributeBtnOnClick(AttributeType attribute) override;

  // While an event plays (ItemsControl::isEventPlaying) back, hint and the weather choice are put away and do
  // nothing; after a harmless one the player gets them back to try again.
  bool EventPlaying() const;
  void EventStarted() override;
  void TryAgain() override;
  // The weather may be chosen again with the control bound to ChooseAttributeBtn: on a cloud level with a
  // control item, in play, with the choice panel closed and no event playing.
  bool CanChooseAgain() const override;
  const LevelData& CurrentLevelData() const { return curLevelData; }

  // The level in play as the puzzle sees it.
  GamePhase phase() const override { return gp; }
  const engine::Handle<PlayUI>& hud() const override { return playUI; }
  bool showsFail() const override { return isShowFail; }

  static void describe(engine::TypeBuilder<GameManager>& t);

 protected:
  void onCreate() override;
  void onStart() override;
  void update() override;

 private:
  void tapSound();
  // Plays the level chosen again from the level select, when there is one in the catalogue's range.
  void replayChosenLevel(int levelCount);
};

}  // namespace game
