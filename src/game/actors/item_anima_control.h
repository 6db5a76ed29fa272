#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
}

namespace game {

class ChildControlBase;
class CodeAnimationBase;

// How a scene item itself plays an animation.
enum class AniamtionType { Animator = 0, Animation = 1, CodeAnima = 2 };

// On the root of every scene item: plays the item's animations by index when an event fires, and passes the
// same action name to the item's reaction behaviours. Everything it causes happens in routines, after the
// call that asked for it has returned.
class ItemAnimaControl : public engine::Component {
 public:
  AniamtionType type = AniamtionType::Animator;
  std::vector<engine::Handle<ChildControlBase>>
      childControlList;                           // reaction behaviours, in notification order
  std::vector<std::string> animatorClipNameList;  // the action name of each animation index
  bool isPlayOnce = false;                        // the item itself plays on the first request only

  // Found at creation on the item (its own object first, then active descendants depth first).
  engine::Handle<engine::Animator> m_animator;
  engine::Handle<CodeAnimationBase> m_codeAnim;  // the item's light animation, when it has one
  bool isFirst = true;

  void PlayAnimator(int index, float delay);
  void ResetInit();
  // The entry for clip animation. Items carry no clip animation component, so it plays nothing.
  void PlayAnimation(int index, float delay) { (void)index, (void)delay; }

  static void describe(engine::TypeBuilder<ItemAnimaControl>& t);

 protected:
  void onCreate() override;

 private:
  engine::Routine PlayAnimatior_(int index, float delay);
  engine::Routine TriggerChildAction(std::string name, float delay);
};

}  // namespace game
