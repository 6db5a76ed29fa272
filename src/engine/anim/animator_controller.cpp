/*
 * Reads an animator controller from JSON into lists that refer to each other by index, and looks
 * names up in those lists. The reader goes through parameters, then states, the entry and the
 * transitions, whatever their order in the file, since each later part resolves names against the
 * earlier ones. As it goes it records the member it is at, so that a failure names the place in
 * the file. The first error ends the load, so a controller that comes out has valid indices and at
 * least one state.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/anim/animation_clip.h"
#include "engine/core/type_builder.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"

namespace engine {

int AnimatorController::findParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

using nlohmann::json;
using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Accepted only as the "from" of a transition; as "to" or "entry" it is looked up like any name
// and not found, since no state may carry it.
constexpr std::string_view kAnyStateName = "*";
constexpr std::pair<std::string_view, Type> kTypes[] = {
    {"trigger", Type::Trigger}, {"bool", Type::Bool}, {"float", Type::Float}, {"int", Type::Int}};

// Reads one controller file. A FieldContext, so that plain values read as in templates.
class ControllerReader final : public FieldContext {
 public:
  // Holds references to the resources and the controller being filled, so the reader must not
  // outlive either.
  ControllerReader(const ResourceFile& f, AnimatorController& out)
      : file_(f.path), resources_(f.resources), out_(out) {}

  const std::string& file() const override { return file_; }
  Resources& resources() const override { return resources_; }
  const Registry& registry() const override {
    static const Registry none;  // controllers name no components
    return none;
  }
  // This override and the next return nothing because fail() does not come back; the reader's
  // other checks rely on that too.
  int resolveObject(const std::string&) override { fail("a controller refers to no objects"); }
  void requireComponent(int, std::type_index, const std::string&) override {
    fail("a controller refers to no components");
  }

  void read(const json& j) {
    at("");
    if (!j.is_object()) fail("expected an object at the top of the file");
    checkMembers(j, {"parameters", "states", "entry", "transitions"}, "", "a controller");
    forEach(j, "parameters", [&](const json& p, const std::string& m) { readParameter(p, m); });
    forEach(j, "states", [&](const json& s, const std::string& m) { readState(s, m); });
    // Sets the place again, as it may still be inside the last parameter when "states" is missing.
    at("states");
    if (out_.states.empty()) fail("a controller needs at least one state");
    // Without "entry" the index stays 0, the first state in the file.
    if (const auto it = j.find("entry"); it != j.end()) {
      at("entry");
      out_.entry = stateIndex(FieldCodec<std::string>::read(*it, *this), false);
    }
    forEach(j, "transitions", [&](const json& t, const std::string& m) { readTransition(t, m); });
  }

 private:
  // Sets the place that the next fail() reports. Helpers move it and do not put it back, so a
  // check that follows other reads must set it again.
  void at(std::string member) { member_ = std::move(member); }
  // At the top level the key stands alone, "states"; below it the two are joined, "states[2]" and
  // "clip" to "states[2].clip".
  static std::string join(const std::string& member, std::string_view key) {
    return member.empty() ? std::string(key) : member + "." + std::string(key);
  }

  // Rejects members it does not know, so that a misspelt optional one is an error instead of
  // silently leaving its default.
  void checkMembers(const json& j, std::initializer_list<std::string_view> known, const std::string& member,
                    const char* what) {
    for (const auto& [key, value] : j.items())
      if (std::find(known.begin(), known.end(), key) == known.end()) {
        at(join(member, key));
        fail(fmt::format("unknown member of {}", what));
      }
  }

  template <class F>
  void forEach(const json& j, const char* key, F&& read) {
    const auto it = j.find(key);
    // A missing list counts as an empty one; a member that is there but is no list, null included,
    // is an error.
    if (it == j.end()) return;
    at(key);
    if (!it->is_array()) fail("expected a list, found " + describeJson(*it));
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string member = fmt::format("{}[{}]", key, i);
      at(member);
      if (!(*it)[i].is_object()) fail("expected an object, found " + describeJson((*it)[i]));
      read((*it)[i], member);
    }
  }

  template <class T>
  T required(const json& j, const char* key, const std::string& member) {
    // The place is set before the lookup, so that both a missing member and a value of the wrong
    // type are reported at the key.
    at(join(member, key));
    const auto it = j.find(key);
    if (it == j.end()) fail(fmt::format("\"{}\" is missing", key));
    return FieldCodec<T>::read(*it, *this);
  }
  template <class T>
  T optional(const json& j, const char* key, const std::string& member, T fallback) {
    at(join(member, key));
    const auto it = j.find(key);
    // Only an absent member gives the fallback; an explicit null goes to the codec like any other
    // value.
    return it == j.end() ? fallback : FieldCodec<T>::read(*it, *this);
  }

  void readParameter(const json& j, const std::string& member) {
    checkMembers(j, {"name", "type", "default"}, member, "a parameter");
    AnimatorController::Parameter p;
    p.name = required<std::string>(j, "name", member);
    if (p.name.empty()) fail("a parameter needs a name");
    // Tested before the parameter is added, or it would find itself. Names must be unique because
    // findParameter() returns the first match, which would leave a second one out of reach.
    if (out_.findParameter(p.name) >= 0) fail(fmt::format("a second parameter named \"{}\"", p.name));
    const std::string type = required<std::string>(j, "type", member);
    const auto known =
        std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& k) { return k.first == type; });
    if (known == std::end(kTypes))
      fail(fmt::format("unknown parameter type \"{}\" (expected trigger, bool, float or int)", type));
    p.type = known->second;
    // The default is read as the declared type, so the type has to be known by now.
    if (j.contains("default")) {
      switch (p.type) {
        case Type::Trigger:
          at(join(member, "default"));
          fail("a trigger has no default: it starts unset");
        case Type::Bool:
          p.defaultBool = required<bool>(j, "default", member);
          break;
        case Type::Float:
          p.defaultFloat = required<float>(j, "default", member);
          break;
        case Type::Int:
          p.defaultInt = required<int>(j, "default", member);
          break;
      }
    }
    out_.parameters.push_back(std::move(p));
  }

  void readState(const json& j, const std::string& member) {
    checkMembers(j, {"name", "clip", "speed"}, member, "a state");
    AnimatorController::State s;
    s.name = required<std::string>(j, "name", member);
    if (s.name.empty() || s.name == kAnyStateName) fail(fmt::format("\"{}\" cannot name a state", s.name));
    if (out_.findState(s.name) >= 0) fail(fmt::format("a second state named \"{}\"", s.name));
    // A null clip means the same as none: the state is kept without a clip.
    if (const auto it = j.find("clip"); it != j.end() && !it->is_null()) {
      at(join(member, "clip"));
      if (!it->is_string()) fail("expected a clip path or null, found " + describeJson(*it));
      // A clip's own data error is raised again from here, so that it names the controller and the
      // state's member that asked for the clip, with the clip's message as the text.
      try {
        s.clip = resources_.load<AnimationClip>(it->get<std::string>());
      } catch (const DataError& e) {
        fail(e.what());
      }
    }
    s.speed = optional<float>(j, "speed", member, 1);
    // Written as a negation so that NaN, for which every ordered comparison is false, is refused
    // too.
    if (!(s.speed >= 0)) fail("a speed is 0 or more");
    out_.states.push_back(std::move(s));
  }

  // All states must have been read before this is called, which lets a transition lead to a state
  // that stands later in the file.
  std::size_t stateIndex(const std::string& name, bool anyAllowed) {
    if (anyAllowed && name == kAnyStateName) return AnimatorController::kAnyState;
    const int index = out_.findState(name);
    if (index < 0) fail(fmt::format("no state named \"{}\"", name));
    return static_cast<std::size_t>(index);
  }

  void readTransition(const json& j, const std::string& member) {
    checkMembers(j,
                 {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"},
                 member, "a transition");
    AnimatorController::Transition t;
    t.from = stateIndex(required<std::string>(j, "from", member), true);
    t.to = stateIndex(required<std::string>(j, "to", member), false);
    t.hasExitTime = optional<bool>(j, "hasExitTime", member, false);
    t.exitTime = optional<float>(j, "exitTime", member, 1);
    if (!(t.exitTime >= 0)) fail("an exit time is 0 or more");
    // Asks whether the member was written, since the value alone cannot tell a written 1 from the
    // fallback.
    if (j.contains("exitTime") && !t.hasExitTime) fail("an exit time needs \"hasExitTime\": true");
    t.duration = optional<float>(j, "duration", member, 0);
    if (!(t.duration >= 0)) fail("a duration is 0 seconds or more");
    t.canTransitionToSelf = optional<bool>(j, "canTransitionToSelf", member, true);
    // Refused even when the value is the default true, because an Animator looks at it only for
    // any-state transitions.
    if (j.contains("canTransitionToSelf") && t.from != AnimatorController::kAnyState)
      fail("only a transition from any state (\"*\") may say whether it restarts its state");
    if (const auto it = j.find("conditions"); it != j.end()) {
      const std::string list = join(member, "conditions");
      at(list);
      if (!it->is_array()) fail("expected a list of conditions, found " + describeJson(*it));
      for (std::size_t i = 0; i < it->size(); ++i)
        t.conditions.push_back(readCondition((*it)[i], fmt::format("{}[{}]", list, i)));
    }
    // Reading the conditions moved the place into their list; this failure concerns the transition
    // as a whole.
    at(member);
    if (t.conditions.empty() && !t.hasExitTime)
      fail("a transition needs a condition or an exit time, or it would be taken at once every frame");
    out_.transitions.push_back(std::move(t));
  }

  // Turns a condition's parameter name into an index and its one operator into a mode, with the
  // parameter's type deciding which operators are allowed.
  AnimatorController::Condition readCondition(const json& j, const std::string& member) {
    at(member);
    if (!j.is_object()) fail("expected a condition object, found " + describeJson(j));
    checkMembers(j, {"parameter", "equals", "notEquals", "greater", "less"}, member, "a condition");
    AnimatorController::Condition c;
    const std::string name = required<std::string>(j, "parameter", member);
    const int index = out_.findParameter(name);
    if (index < 0) fail(fmt::format("no parameter named \"{}\"", name));
    c.parameter = static_cast<std::size_t>(index);
    const Type type = out_.parameters[c.parameter].type;

    const char* op = nullptr;
    // Finds the single operator. {"greater": 1, "less": 5} fails at "less"; a range is written as
    // two conditions, as all of a transition's conditions must hold.
    for (const char* key : {"equals", "notEquals", "greater", "less"})
      if (j.contains(key)) {
        at(join(member, key));
        if (op) fail(fmt::format("a condition tests one thing; it has \"{}\" and \"{}\"", op, key));
        op = key;
      }
    // An empty view stands for no operator, so that the comparisons below need no null test.
    const std::string_view o = op ? op : "";
    at(op ? join(member, o) : member);
    switch (type) {
      case Type::Trigger:
        if (op) fail("a trigger condition holds when the trigger is set; it compares nothing");
        c.mode = Mode::If;
        break;
      case Type::Bool:
        if (o != "equals") fail("a bool condition is written {\"parameter\": .., \"equals\": true or false}");
        // Bools need no threshold: "equals": true becomes If and "equals": false becomes IfNot.
        c.mode = required<bool>(j, "equals", member) ? Mode::If : Mode::IfNot;
        break;
      case Type::Float:
        if (o != "greater" && o != "less")
          fail("a float condition is written with \"greater\" or \"less\" and a number");
        c.mode = o == "greater" ? Mode::Greater : Mode::Less;
        // op cannot be null here, as the test above let only two operators through.
        c.threshold = required<float>(j, op, member);
        break;
      case Type::Int:
        if (!op)
          fail("an int condition needs \"equals\", \"notEquals\", \"greater\" or \"less\" and a number");
        // The last branch needs no test: op is one of four keys and the other three are ruled out.
        c.mode = o == "equals"      ? Mode::Equals
                 : o == "notEquals" ? Mode::NotEquals
                 : o == "greater"   ? Mode::Greater
                                    : Mode::Less;
        // Read as an int, so a threshold of 3 is stored as exactly 3.0 and equality tests on whole
        // numbers are exact.
        c.threshold = required<int>(j, op, member);
        break;
    }
    return c;
  }

  std::string file_;
  Resources& resources_;
  AnimatorController& out_;
};

}  // namespace

void addAnimatorControllerLoader(Resources& resources) {
  resources.addLoader<AnimatorController>({".json"}, [](const ResourceFile& f) {
    auto controller = std::make_shared<AnimatorController>();
    controller->path = f.path;
    // Filled while still mutable and handed out as const afterwards; if reading throws, the partly
    // filled controller is released and nothing is returned.
    ControllerReader(f, *controller).read(parseJson(f.readText(), f.path));
    return std::shared_ptr<const AnimatorController>(std::move(controller));
  });
}

}  // namespace engine
