#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class GameManager;

// The result panel of the play scene: a success with the coin reward and a next-level control, or a fail
// with a retry control. In the game both controls end in a reload of the play scene, so a panel is shown at
// most once; the level maker's test play stays in the scene and closes the panel for the next play.
class ResultUI : public engine::Component {
 public:
  // Set in the layout.
  engine::Handle<engine::SceneObject> successPanel;
  engine::Handle<engine::SceneObject> failPanel;
  engine::Handle<engine::Text> rewardText;  // "+<reward>"; the reward coins fly from here
  engine::Handle<engine::SceneObject> winbg;
  engine::Handle<engine::SceneObject> failbg;
  engine::Handle<engine::Button> nextlevelbtn;
  engine::Handle<engine::Button> retrybtn;

  int rewardCash = 0;  // of the current success; added to the money only by the coin flight

  static constexpr float kNextLevelDelay = 1.3f;  // scaled seconds: the coin flight has ended by then
  // One coin per 5 of the reward, up to this many: the reward of a level near the int limit would otherwise
  // make hundreds of millions of coins. Levels up to about 990 fly their full count; a flight of the most
  // (with its 1001 haptic pulses) costs a few milliseconds and under a megabyte (docs/reliability.md).
  static constexpr int kMaxRewardCoins = 1000;
  static constexpr float kNoteSeconds = 3;  // how long the notes on progress stay up
  static constexpr std::string_view kReplayNote = "A replay pays no coins: this level paid when first solved";

  void ShowResult(bool isSuccess);
  void Success();
  void Fail();
  void Retry();
  void NextLevel();
  void NextLevel_();
  // Puts the panel away at once, whatever it shows, with its controls ready for the next result and the
  // pending next level dropped.
  void Close();

  static void describe(engine::TypeBuilder<ResultUI>& t);

 private:
  void tapSound();
  void progressNotes(const GameManager& gm);
};

}  // namespace game
