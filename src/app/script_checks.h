#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class SceneObject;
class World;
}  // namespace engine

// What a script can look at while it runs: the `state` of an object or of the game, written to the trace,
// and the checks of `expect` and `wait until`. The words are described in docs/automation.md.
namespace app {

// How far a number may be from the expected one when the script gives no `within`.
inline constexpr double kDefaultTolerance = 1e-3;

// One condition over the game, as a script writes it after `expect` or `wait until`.
struct Check {
  enum class Subject { Object, Sound, Phase, Pref, Money, Level, Trace, Focus };
  Subject subject = Subject::Object;
  std::string target;    // the object's or source's path, the preference key, or the trace line's kind
  std::string property;  // of an object or a source: "active", "position", "text", "volume"...; else empty
  bool self = false;     // `active self`: the object's own flag, not its place in the hierarchy
  bool local = false;    // `position local`
  bool negated = false;  // `no trace`; for a preference, `absent`
  std::vector<double> numbers;
  std::string text;     // an expected text, component, clip, phase or preference value
  bool quoted = false;  // the preference value was given in quotes: a text even if it reads as a number
  std::vector<std::pair<std::string, nlohmann::json>> fields;  // the trace line's members to match
  double within = kDefaultTolerance;
  int count = -1;        // `trace ... count N`: exactly N matching lines so far; -1: at least one
  std::string expected;  // what was expected, in the script's words, for the report

  friend bool operator==(const Check&, const Check&) = default;
};

// A word of a check: a quoted text ("Level 5", with \" and \\ inside) or a bare word.
struct CheckWord {
  std::string text;
  bool quoted = false;
};

// The words of a check's text; throws std::invalid_argument on an unclosed quote.
std::vector<CheckWord> splitCheckWords(std::string_view text);

// Reads a check from its words; throws std::invalid_argument with what is wrong.
Check parseCheck(const std::vector<CheckWord>& words);

struct CheckOutcome {
  bool met = false;
  std::string actual;  // what was found, in the words of the check
};

// Looks at the world (and, for `trace`, at the trace lines so far) as it is now.
CheckOutcome evaluate(const Check& check, engine::World& world, const std::vector<nlohmann::json>& trace);

// An object by its path from a root ("Canvas/Prepare"), or by a bare name anywhere (an object active in the
// hierarchy first); active or not, but not one being destroyed. nullptr when there is none.
engine::SceneObject* findObject(const engine::World& world, std::string_view path);

// The members of a `state` line: of the object at `path`, or of the game.
nlohmann::json objectState(engine::World& world, std::string_view path);
nlohmann::json gameState(engine::World& world);

}  // namespace app
