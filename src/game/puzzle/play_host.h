#pragma once

#include <memory>

#include "engine/core/handle.h"
#include "engine/math/math.h"
#include "game/data/records.h"

namespace engine {
struct Sprite;
class World;
}  // namespace engine

namespace game {

class PlayUI;

// The phase of a level; it decides whether pointer input is read and whether a drag may begin.
enum class GamePhase { Prepare = 0, Start = 1, Play = 2, GameOver = 3, DoNothing = 4 };

// The level in play as the puzzle's pieces see it. The flow above implements it (its game manager) and
// registers how to find the one in play when its first manager is made; the pieces tell it what the player
// did and ask it what they may do, and never reach up to the flow themselves.
class PlayHost {
 public:
  using Finder = PlayHost* (*)();

  // The level in play, or null: none was made yet, or the last one is gone.
  static PlayHost* current();
  // The level in play for a piece that has no meaning without one: none is a fault of the scene, reported
  // as a missing reference.
  static PlayHost& required();
  static void registerFinder(Finder find);

  // The game is paused while its clock stands still.
  static bool paused(engine::World& world);

  virtual GamePhase phase() const = 0;
  virtual const engine::Handle<PlayUI>& hud() const = 0;
  // A lost drop shows the fail panel on this level; otherwise the scene resets for another try.
  virtual bool showsFail() const = 0;
  virtual bool CanChooseAgain() const = 0;
  virtual void ItemAttributeBtnOnClick(AttributeType attribute) = 0;
  virtual void EventStarted() = 0;
  virtual void TryAgain() = 0;
  virtual void ControlStart(engine::Vec2 pos) = 0;
  virtual void ShowResult(bool isSuccess) = 0;

 protected:
  ~PlayHost() = default;
};

}  // namespace game
