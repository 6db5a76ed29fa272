#pragma once

#include "engine/core/component.h"

namespace game {

// Plays the timeline of the PlayableDirector on this object when the body tagged "Player" enters the
// trigger area on this object; a one-shot trigger then switches itself off.
class GameplayTrigger : public engine::Component {
 public:
  static constexpr const char* kPlayerTag = "Player";

  bool repeatable = false;

  static void describe(engine::TypeBuilder<GameplayTrigger>& t);

 protected:
  void onTriggerEnter(engine::Component& other) override;
};

}  // namespace game
