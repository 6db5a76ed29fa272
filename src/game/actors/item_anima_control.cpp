/*
 * Turns an animation index into an action name, then plays it on the item and passes it to the
 * reaction behaviours, each in a routine of its own after the delay. The item's type picks between
 * an animator trigger and a scripted animation.
 */
#include "game/actors/item_anima_control.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "game/actors/child_control_base.h"
#include "game/actors/lv5_light_anima.h"

template <>
struct engine::EnumNames<game::AniamtionType> {
  static constexpr std::array<std::pair<std::string_view, game::AniamtionType>, 3> entries{
      {{"Animator", game::AniamtionType::Animator},
       {"Animation", game::AniamtionType::Animation},
       {"CodeAnima", game::AniamtionType::CodeAnima}}};
};

namespace game {

void ItemAnimaControl::onCreate() {
  m_animator = object().getComponentInChildren<engine::Animator>();
  // The search is for the light animation itself, not for any scripted animation.
  m_codeAnim = object().getComponentInChildren<Lv5LightAnima>();
  isFirst = true;
}

void ItemAnimaControl::PlayAnimator(int index, float delay) {
  if (index < 0 || index >= static_cast<int>(animatorClipNameList.size())) return;
  // The item's own animation depends on isFirst, but the reactions below do not: with isPlayOnce
  // set, later requests still reach the behaviours.
  if (isFirst) startRoutine(PlayAnimatior_(index, delay));
  if (!childControlList.empty())
    startRoutine(TriggerChildAction(animatorClipNameList[static_cast<std::size_t>(index)], delay));
  // Cleared at the request, not when the delay ends, so a second call during the wait does not
  // play the item again.
  if (isPlayOnce) isFirst = false;
}

engine::Routine ItemAnimaControl::PlayAnimatior_(int index, float delay) {
  co_await engine::waitSeconds(delay);
  // The index was checked before the wait; at() checks it again and throws if the list has become
  // too short since.
  const std::string& name =
      animatorClipNameList.at(static_cast<std::size_t>(index));  // read when the wait ends
  switch (type) {
    case AniamtionType::CodeAnima:
      if (CodeAnimationBase* code = m_codeAnim.get()) code->playAniamtion(name);
      break;
    case AniamtionType::Animator:
      if (engine::Animator* animator = m_animator.get()) animator->SetTrigger(name);
      break;
    case AniamtionType::Animation:
      break;
  }
}

// The name is a copy taken at the request, so a later change to the clip list does not alter what
// the behaviours receive.
engine::Routine ItemAnimaControl::TriggerChildAction(std::string name, float delay) {
  co_await engine::waitSeconds(delay);
  // The list is read again at each step: a behaviour's reaction may change it.
  for (std::size_t i = 0; i < childControlList.size(); ++i)
    if (ChildControlBase* child = childControlList[i].get()) child->CurrentActionPlay(name);
}

void ItemAnimaControl::ResetInit() {
  // Only the scripted animation is reset here; an item driven by an animator gets no trigger,
  // though its behaviours are still reset.
  if (type == AniamtionType::CodeAnima)
    if (CodeAnimationBase* code = m_codeAnim.get()) code->ResetInit();
  for (std::size_t i = 0; i < childControlList.size(); ++i)
    if (ChildControlBase* child = childControlList[i].get()) child->ResetInit();
}

void ItemAnimaControl::describe(engine::TypeBuilder<ItemAnimaControl>& t) {
  t.field("type", &ItemAnimaControl::type)
      .field("childControlList", &ItemAnimaControl::childControlList)
      .field("animatorClipNameList", &ItemAnimaControl::animatorClipNameList)
      .field("isPlayOnce", &ItemAnimaControl::isPlayOnce)
      .operation("ResetInit", &ItemAnimaControl::ResetInit);
}

}  // namespace game
