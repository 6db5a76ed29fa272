/*
 * Runs the state machine in two halves: game code writes parameters at any time, and `advance`
 * reads them once a frame to move the clock, choose a transition and show the pose. Both halves go
 * through `bind`, which starts afresh when `controller` no longer matches `bound_`, so `values_`
 * and `state_` fit the controller they index. The setters change no state themselves; only `Play`
 * switches at once.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_system.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"

namespace engine {

namespace {

const char* kindName(AnimatorController::ParameterType type) {
  switch (type) {
    case AnimatorController::ParameterType::Trigger:
      return "trigger";
    case AnimatorController::ParameterType::Bool:
      return "bool";
    case AnimatorController::ParameterType::Float:
      return "float";
    case AnimatorController::ParameterType::Int:
      return "int";
  }
  return "?";
}

}  // namespace

// Creation makes the world's animation system if need be and joins it; enabling is what starts the
// state machine.
void Animator::onCreate() {
  AnimationSystem::of(world()).add(*this);
}

void Animator::onEnable() {
  restart();
}

// The old values go before the test for null, so none outlive their controller. `bound_` has to be
// set before `enter`, which may read the state's length through it.
void Animator::restart() {
  bound_ = controller.get();
  values_.clear();
  if (!bound_) return;
  for (const auto& p : bound_->parameters)
    values_.push_back({p.defaultBool, p.defaultInt, p.defaultFloat});
  enter(bound_->entry);
}

// Compares pointers only, so a controller assigned by game code takes effect at the next setter,
// `Play` or `advance`, and parameter values set under the old one are lost.
bool Animator::bind() {
  if (controller.get() != bound_) restart();
  return bound_ != nullptr;
}

// State and time are stored first because `normalizedTime` reads both. The -1 lies below every
// normalised time, so a looping state's exit time of 0 counts as passed on its first check.
void Animator::enter(std::size_t state, float seconds) {
  state_ = state;
  time_ = seconds;
  // A state entered part way through does not take an exit time it has already passed.
  lastCheck_ = seconds > 0 ? normalizedTime() : -1;
}

// The pointer leads into `values_` and holds only until the next restart, so callers write through
// it at once. Kinds must match exactly: SetBool on a trigger is refused.
Animator::Value* Animator::parameter(std::string_view name, Type type, const char* what) {
  if (!bind()) {
    world().log().warning("{}: {}(\"{}\") without a controller", logName(), what, name);
    return nullptr;
  }
  const int index = bound_->findParameter(name);
  if (index < 0) {
    missed(fmt::format("{}: parameter \"{}\" does not exist in {}", logName(), name, bound_->path));
    return nullptr;
  }
  const auto& p = bound_->parameters[static_cast<std::size_t>(index)];
  if (p.type != type) {
    missed(fmt::format("{}: {}(\"{}\"): the parameter is a {}", logName(), what, name, kindName(p.type)));
    return nullptr;
  }
  return &values_[static_cast<std::size_t>(index)];
}

void Animator::missed(std::string warning) {
  world().log().warning(warning);
  AnimationSystem::of(world()).noteMissedParameter(std::move(warning));
}

std::optional<Animator::Value> Animator::parameterValue(std::string_view name, Type type) const {
  // Getters do not bind: before the first enable they read the defaults through the controller.
  const AnimatorController* c = controller.get();
  const int index = c ? c->findParameter(name) : -1;
  const auto i = static_cast<std::size_t>(index);
  // The index test stands first, since `i` is meaningless for -1.
  if (index < 0 ||
      (c->parameters[i].type != type && !(type == Type::Bool && c->parameters[i].type == Type::Trigger))) {
    world().log().warning("{}: parameter \"{}\" does not exist as a {}", logName(), name, kindName(type));
    return std::nullopt;
  }
  // `values_` belongs to `bound_`; with another controller assigned but not yet bound, its indices
  // would not fit, so the new controller's defaults are given.
  if (c == bound_) return values_[i];
  return Value{c->parameters[i].defaultBool, c->parameters[i].defaultInt, c->parameters[i].defaultFloat};
}

void Animator::SetTrigger(std::string_view name) {
  if (Value* v = parameter(name, Type::Trigger, "SetTrigger")) v->flag = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (Value* v = parameter(name, Type::Trigger, "ResetTrigger")) v->flag = false;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = parameter(name, Type::Bool, "SetBool")) v->flag = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Value* v = parameter(name, Type::Float, "SetFloat")) v->number = value;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Value* v = parameter(name, Type::Int, "SetInteger")) v->whole = value;
}

bool Animator::GetBool(std::string_view name) const {
  const auto v = parameterValue(name, Type::Bool);
  return v && v->flag;
}

float Animator::GetFloat(std::string_view name) const {
  const auto v = parameterValue(name, Type::Float);
  return v ? v->number : 0;
}

int Animator::GetInteger(std::string_view name) const {
  const auto v = parameterValue(name, Type::Int);
  return v ? v->whole : 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!bind()) {
    world().log().warning("{}: Play(\"{}\") without a controller", logName(), state);
    return;
  }
  const int index = bound_->findState(state);
  if (index < 0) {
    world().log().warning("{}: state \"{}\" does not exist in {}", logName(), state, bound_->path);
    return;
  }
  // With a clip of 2 s, a normalised time of 0.5 enters at 1 s. The pose is not set here but by
  // the next `advance`.
  state_ = static_cast<std::size_t>(index);  // for stateLength below
  enter(state_, std::max(0.0f, normalizedTime) * stateLength());
}

const std::string& Animator::currentState() const {
  // Static, so that the returned reference stays valid without a controller.
  static const std::string none;
  return bound_ ? bound_->states[state_].name : none;
}

// Needs a bound controller; callers check that first.
float Animator::stateLength() const {
  const auto& clip = bound_->states[state_].clip;
  return clip ? clip->length : 1.0f;
}

float Animator::normalizedTime() const {
  if (!bound_) return 0;
  const float length = stateLength();
  // A clip of no length counts as finished at once, which also avoids dividing by zero.
  return length > 0 ? time_ / length : 1.0f;
}

// A transition without conditions holds at once, leaving only its exit time to decide.
bool Animator::conditionsHold(const AnimatorController::Transition& t) const {
  using Mode = AnimatorController::ConditionMode;
  for (const auto& c : t.conditions) {
    const Value& v = values_[c.parameter];
    const Type type = bound_->parameters[c.parameter].type;
    // Both kinds of number are widened to double, which keeps every int exact for Equals and
    // NotEquals.
    const double value = type == Type::Float ? v.number : v.whole;
    bool holds = false;
    switch (c.mode) {
      case Mode::If:
        holds = v.flag;
        break;
      case Mode::IfNot:
        holds = !v.flag;
        break;
      case Mode::Greater:
        holds = value > c.threshold;
        break;
      case Mode::Less:
        holds = value < c.threshold;
        break;
      case Mode::Equals:
        holds = value == c.threshold;
        break;
      case Mode::NotEquals:
        holds = value != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::exitTimeReached(const AnimatorController::Transition& t, float normalized) const {
  if (!t.hasExitTime) return true;
  if (normalized < t.exitTime) return false;
  const auto& clip = bound_->states[state_].clip;
  // Here the exit time stays reached in later frames, so the conditions may come true afterwards.
  if (!clip || !clip->loop || t.exitTime >= 1) return true;
  // A fraction below 1 of a looping state comes round once a loop: taken when this frame passed it.
  const float passed = std::floor(normalized - t.exitTime) + t.exitTime;
  // With exit time 0.75, a last check at 1.6 and now 1.8, `passed` is 1.75 and the exit is taken.
  // If the conditions fail in that frame, the next check at 1.9 still gives 1.75, below 1.8, and
  // the chance returns at 2.75.
  return passed > lastCheck_;
}

void Animator::advance(float seconds) {
  if (!bind()) return;
  // Kept alive here: callbacks run by the clip (objects switched on) may replace the controller.
  const std::shared_ptr<const AnimatorController> keep = controller;
  const AnimatorController& c = *keep;
  // A negative `speed` counts as 0, so time never runs backwards through it.
  time_ += seconds * std::max(0.0f, speed) * c.states[state_].speed;
  const float normalized = normalizedTime();

  // Any-state transitions first, then the current state's, each in file order; the first that holds wins.
  const AnimatorController::Transition* taken = nullptr;
  for (const bool any : {true, false})
    for (const auto& t : c.transitions) {
      if (taken) break;
      if (any != (t.from == AnimatorController::kAnyState)) continue;
      if (!any && t.from != state_) continue;
      // Without this, an any-state transition whose bool stays true would restart its own target
      // every frame.
      if (any && !t.canTransitionToSelf && t.to == state_) continue;
      if (exitTimeReached(t, normalized) && conditionsHold(t)) taken = &t;
    }
  // Stored after the search, which needs the previous frame's value to tell what this frame
  // passed.
  lastCheck_ = normalized;
  // The state shows this frame's pose even when it is left, so that a clip that ends at its exit time ends
  // on its last keys; the next state's pose then covers what it animates.
  if (const auto& clip = c.states[state_].clip) clip->sample(object(), time_);
  // Sampling can run code that rebinds this animator. The chosen transition's indices would then
  // not fit the new `values_` and states, so it is dropped.
  if (!taken || bound_ != keep.get()) return;
  // Only the triggers this transition tested are unset; others wait for a transition of their own.
  for (const auto& cond : taken->conditions)
    if (c.parameters[cond.parameter].type == Type::Trigger) values_[cond.parameter].flag = false;
  // The new state starts at 0 and is sampled in the same frame. Time beyond the exit is not
  // carried over: leaving a 1 s clip at 1.02 s does not start the next at 0.02 s.
  enter(taken->to);
  if (const auto& clip = c.states[state_].clip) clip->sample(object(), time_);
}

void Animator::describe(TypeBuilder<Animator>& t) {
  // `checkAnimatorCurves` looks up "controller" by this name, so the two strings must stay equal.
  t.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

}  // namespace engine
