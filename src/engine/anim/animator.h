#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

// Runs an AnimatorController on its object: one current state whose clip it shows, parameters that game code
// sets, and transitions taken when their conditions hold. The world's AnimationSystem advances it by scaled
// time each frame (made by the first Animator); a disabled or inactive animator stands still, and enabling it
// again starts over at the entry state with the parameters' defaults.
//
// A trigger stays set until a transition that tests it is taken, which unsets it. A parameter name the
// controller does not have is a warning in the log, not an error: game code names them in strings.
class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;  // the states to run; none does nothing. Default none
  float speed = 1;  // multiplies every state's speed, 0 or more; default 1

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  // A trigger reads as a bool: whether it is set. Unknown names read as false or 0.
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;

  // Switches to a state at once, at a normalised time (0 its start, 1 its end), without any transition.
  void Play(std::string_view state, float normalizedTime = 0);

  // The current state's name; empty without a controller.
  const std::string& currentState() const;
  bool isInState(std::string_view state) const { return currentState() == state; }
  // Time in the current state over its clip's length (1 s without a clip); past 1 for a clip that loops.
  float normalizedTime() const;

  // One frame: advances the state by scaled seconds, takes the first transition whose conditions hold, then
  // sets what the current state's clip shows. The AnimationSystem calls it for active and enabled animators.
  void advance(float seconds);

  static void describe(TypeBuilder<Animator>& t);

 protected:
  void onCreate() override;
  void onEnable() override;

 private:
  struct Value {
    bool flag = false;  // bools and triggers
    int whole = 0;
    float number = 0;
  };
  using Type = AnimatorController::ParameterType;

  // Starts the controller afresh when it is not the one the values were made for; false without one.
  bool bind();
  void restart();
  Value* parameter(std::string_view name, Type type, const char* what);
  void missed(std::string warning);  // logs it and tells the animation system
  std::optional<Value> parameterValue(std::string_view name, Type type) const;
  void enter(std::size_t state, float seconds = 0);
  float stateLength() const;
  bool conditionsHold(const AnimatorController::Transition& t) const;
  bool exitTimeReached(const AnimatorController::Transition& t, float normalized) const;

  const AnimatorController* bound_ = nullptr;
  std::vector<Value> values_;  // one a parameter of bound_
  std::size_t state_ = 0;
  float time_ = 0;        // seconds played in the current state, state speed applied
  float lastCheck_ = -1;  // normalised time at the last exit-time check of this state; -1 on entering it
};

}  // namespace engine
