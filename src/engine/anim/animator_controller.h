#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;
class Resources;

// The states, parameters and transitions an Animator runs, read from JSON and checked whole when loaded
// (docs/animation.md). Shared by every Animator that names it; each keeps its own state and values.
class AnimatorController {
 public:
  enum class ParameterType { Trigger, Bool, Float, Int };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultBool = false;  // bools; default false (triggers start unset)
    float defaultFloat = 0;    // floats; default 0
    int defaultInt = 0;        // ints; default 0
  };

  // If: a trigger is set or a bool is true; IfNot: a bool is false; the others compare numbers.
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };
  struct Condition {
    std::size_t parameter = 0;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    double threshold = 0;  // for the comparisons; exact for whole numbers
  };

  struct State {
    std::string name;                           // unique, never "*"
    std::shared_ptr<const AnimationClip> clip;  // none: the state shows nothing and lasts 1 s
    float speed = 1;                            // playback rate, 0 or more; default 1
  };

  static constexpr std::size_t kAnyState = static_cast<std::size_t>(-1);
  struct Transition {
    std::size_t from = kAnyState;       // state index, or kAnyState
    std::size_t to = 0;                 // state index
    std::vector<Condition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state; default 1 (its end)
    float duration = 0;               // seconds of blend; kept for the drawing, the switch is immediate
    bool canTransitionToSelf = true;  // any-state transitions only: may restart the current state
  };

  std::string path;
  std::vector<Parameter> parameters;
  std::vector<State> states;            // at least one
  std::size_t entry = 0;                // the state an animator starts in
  std::vector<Transition> transitions;  // in file order; any-state ones are tried before the others

  // Index of a parameter or state by name, or -1.
  int findParameter(std::string_view name) const;
  int findState(std::string_view name) const;
};

// Makes Resources load animator controllers (".json"); their clips need the clip loader.
void addAnimatorControllerLoader(Resources& resources);

}  // namespace engine
