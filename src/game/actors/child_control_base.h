#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

// Base of the reaction behaviours: an item's animation controller passes them its action names.
class ChildControlBase : public engine::Component {
 public:
  // React to an action name; a name a behaviour does not know leaves it unchanged.
  virtual void CurrentActionPlay(const std::string& name) { (void)name; }
  virtual void CurrentActionPlay(const std::string& name, float delay) { (void)name, (void)delay; }
  // Undo the reactions, so that the item can react again.
  virtual void ResetInit() {}
};

// Base of the scripted animations that an item's animation controller of type CodeAnima plays.
class CodeAnimationBase : public engine::Component {
 public:
  virtual void playAniamtion(const std::string& value) { (void)value; }
  virtual void ResetInit() {}
};

}  // namespace game
