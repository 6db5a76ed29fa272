#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/data/records.h"

namespace engine {
class Text;
}

namespace game {

// The first-time prompt: on the first level, when play begins, a card tells a new player how to play. It is
// shown once: closed by its button or by the player's first drag, it is remembered in the preference store
// under "how_to_play_seen" and not shown again. It lies over the foot of the screen and takes no presses but
// its button's, so the level can be played with it showing.
class HowToPlay : public engine::Component {
 public:
  static constexpr const char* kSeenKey = "how_to_play_seen";
  static constexpr const char* kSunText =
      "Drag the sun onto the scene. Find the spot where it makes an accident!";
  static constexpr const char* kCloudText =
      "Choose the weather, then drag the cloud onto the scene. Find the spot where it makes an accident!";
  static constexpr const char* kChoiceText = "Choose the weather. The right one makes an accident!";

  engine::Handle<engine::Text> message;  // set in the layout

  // On the first level, unless already seen: shows the card for a level of this kind.
  void showOnFirstLevel(int level, ItemType levelType, bool hasControlItem);
  // Shows the card whatever was remembered (the "?" button before any instruction).
  void Show(ItemType levelType, bool hasControlItem);
  // Closes the card and remembers it; bound to its button. Nothing happens when it is not showing.
  void Close();
  bool showing() const;

  static void describe(engine::TypeBuilder<HowToPlay>& t);
};

}  // namespace game
