#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

// The control item's look: its grab and release animation, and the fade-out and fade-in of its sprites when
// it goes back to its start. The sprites sit below the component's object, so a fade-out can switch them off
// while the component keeps running its routines.
class Lv5ItemChange : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SpriteRenderer>> spriteList;
  float startValue = 1;                     // the full alpha of a fade
  engine::Handle<engine::Animator> m_temp;  // found when first active; may be absent

  static constexpr float kFadeSeconds = 0.5f;
  // The triggers Click and UnClick set on the item's animator, when it has one.
  static constexpr const char* kPickedTrigger = "Rain";
  static constexpr const char* kPutBackTrigger = "Init";

  void Click();
  void UnClick();
  // Both fades last 0.5 s whatever the argument.
  void Hide(float delay);
  void Show(float delay);

  static void describe(engine::TypeBuilder<Lv5ItemChange>& t);

 protected:
  void onStart() override;

 private:
  engine::Routine Hide_(engine::Handle<engine::SpriteRenderer> rd, float delay);
  engine::Routine Show_(engine::Handle<engine::SpriteRenderer> rd, float delay);
};

}  // namespace game
