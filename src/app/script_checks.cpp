/*
 * Turns the words of a script condition into a `Check`, tests it against the game, and describes
 * objects and the game as JSON. `splitCheckWords` cuts the text, `parseCheck` walks the words with
 * a `Reader` and fills the fields its subject needs, and `evaluate` hands the check to the code
 * for that subject, which returns a verdict and what was found. Wrong wording throws while
 * parsing; an object that is not there only gives an outcome. Evaluation relies on the shape
 * parsing gave the check. The state functions share the lookup, alpha and sound helpers with the
 * checks, so both report alike.
 */
#include "app/script_checks.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "app/number_words.h"
#include "app/trace.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/audio/audio_manager.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"

namespace app {

namespace {

using Words = std::vector<CheckWord>;

// [[noreturn]] lets callers such as `takeNumber` use an optional right after testing it, with no
// else branch.
[[noreturn]] void checkFailed(const std::string& message) {
  throw std::invalid_argument(message);
}

// Gives nullopt instead of throwing, so `nextIsNumber` and `literal` can try a word as a number,
// and `takeNumber` can word its own error.
std::optional<double> checkNumber(std::string_view word) {
  return finiteNumber(word, 1e18);
}

// Numbers as the game keeps them, in floats: 4.5, not 4.50000001.
std::string show(double v) {
  return fmt::format("{}", static_cast<float>(v));
}
std::string show(const std::vector<double>& values) {
  std::string out;
  for (double v : values)
    out += (out.empty() ? "" : " ") + show(v);
  return out;
}
// The JSON dump adds the quotes and the escapes. With the `replace` handler, bytes that are not
// UTF-8 become a replacement character; the default handler would throw in the middle of a report.
std::string quote(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The bound is inclusive: `within 5` accepts 95 for 100. A NaN is never near anything.
bool near(double actual, double expected, double within) {
  return std::fabs(actual - expected) <= within;
}

// These words end an unquoted path in `Reader::path`. A property added to `objectProperty` must be
// listed here too, or its word is read as part of the path.
constexpr std::array<std::string_view, 11> kObjectProperties{"exists",   "missing", "active",   "inactive",
                                                             "position", "scale",   "rotation", "alpha",
                                                             "text",     "rect",    "component"};
// Ends the path of a `sound` check and is also the list `soundProperty` accepts; the first four
// must be spelled as `playState` returns them.
constexpr std::array<std::string_view, 6> kSoundProperties{"playing", "waiting", "paused",
                                                           "stopped", "volume",  "clip"};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& words) {
  for (std::string_view w : words)
    if (w == word) return true;
  return false;
}

// Reads the words of a check from the front.
class Reader {
 public:
  // Keeps a reference, not a copy, so the words must outlive the reader and the references that
  // `take` hands out.
  explicit Reader(const Words& words) : words_(words) {}

  bool done() const { return at_ >= words_.size(); }
  // Has no bounds check: ask `done()` first.
  const CheckWord& peek() const { return words_[at_]; }
  // A quoted word is never a keyword, so a script can quote a name that clashes with the grammar.
  bool next(std::string_view word) const { return !done() && !peek().quoted && peek().text == word; }
  const CheckWord& take(std::string_view what) {
    if (done()) checkFailed(fmt::format("expected {}", what));
    return words_[at_++];
  }
  // A quoted `"5"` is a text and is refused here, even though it reads as a number.
  double takeNumber(std::string_view what) {
    const CheckWord& w = take(what);
    const auto v = w.quoted ? std::nullopt : checkNumber(w.text);
    if (!v) checkFailed(fmt::format("\"{}\" is not a number (expected {})", w.text, what));
    return *v;
  }
  // Looks without taking, so optional numbers (a Z, more scale factors) can be read while a
  // following `within` stays in place.
  bool nextIsNumber() const { return !done() && !peek().quoted && checkNumber(peek().text).has_value(); }

  // The path of an object or a source: one quoted word, or the words up to the first property word.
  template <std::size_t N>
  std::string path(const std::array<std::string_view, N>& properties, std::string_view what) {
    if (!done() && peek().quoted) return words_[at_++].text;
    // Bare words are joined by one space: `Main Camera active` gives the path "Main Camera". A
    // property word ends the path only once something was read, so `text text "Hi"` checks the
    // text of an object named "text". A name with a property word further in, or with double
    // spaces, needs quotes.
    std::string out;
    while (!done() && !(isOneOf(peek().text, properties) && !out.empty()))
      out += (out.empty() ? "" : " ") + words_[at_++].text;
    if (out.empty()) checkFailed(fmt::format("expected {}", what));
    return out;
  }

  // `within T` at the end, when the check takes numbers.
  void within(Check& check) {
    // Without the word nothing is taken and the check keeps the tolerance it has.
    if (!next("within")) return;
    ++at_;
    const double t = takeNumber("a tolerance after `within`");
    if (t < 0) checkFailed("a tolerance cannot be negative");
    check.within = t;
  }

  std::string rest() const {
    std::string out;
    for (std::size_t i = at_; i < words_.size(); ++i)
      out += (out.empty() ? "" : " ") + (words_[i].quoted ? quote(words_[i].text) : words_[i].text);
    return out;
  }
  // Left-over words are an error, so `level 3 4` is refused instead of passing as `level 3`.
  void end() const {
    if (!done()) checkFailed(fmt::format("unexpected \"{}\" at the end", peek().text));
  }

 private:
  const Words& words_;
  std::size_t at_ = 0;
};

// A member's value in a trace check: true, false, null, a number, or a text (quoted or a bare word).
nlohmann::json literal(const CheckWord& w) {
  // Only bare words are converted: `3` becomes a double, `"3"` stays a text. `matches` picks its
  // comparison by the type made here.
  if (!w.quoted) {
    if (w.text == "true") return true;
    if (w.text == "false") return false;
    if (w.text == "null") return nullptr;
    if (const auto v = checkNumber(w.text)) return *v;
  }
  return w.text;
}

// Reads the property word, then just the values that property takes. `objectCheck` indexes
// `numbers` by what is filled in here, so the two must change together.
void objectProperty(Reader& r, Check& c) {
  c.property = r.take(
                    "what to check of the object (active, inactive, position, scale, rotation, alpha, "
                    "text, rect, component, exists, missing)")
                   .text;
  if (c.property == "active" || c.property == "inactive") {
    if (r.next("self")) {
      r.take("self");
      c.self = true;
    }
  } else if (c.property == "position") {
    // `world` is taken but sets nothing, since `local` being false already means the world
    // position.
    if (r.next("world")) {
      r.take("world");
    } else if (r.next("local")) {
      r.take("local");
      c.local = true;
    }
    c.numbers = {r.takeNumber("X"), r.takeNumber("Y")};
    // The size of `numbers` records whether Z was given; with two numbers `objectCheck` leaves Z
    // out.
    if (r.nextIsNumber()) c.numbers.push_back(r.takeNumber("Z"));
    r.within(c);
  } else if (c.property == "scale") {
    c.numbers = {r.takeNumber("a scale")};
    // Stops at three factors; a fourth number is left for `end` to refuse.
    while (c.numbers.size() < 3 && r.nextIsNumber())
      c.numbers.push_back(r.takeNumber("a scale"));
    r.within(c);
  } else if (c.property == "rotation" || c.property == "alpha") {
    c.numbers = {r.takeNumber(c.property == "alpha" ? "an alpha" : "degrees")};
    r.within(c);
  } else if (c.property == "rect") {
    for (const char* what : {"X", "Y", "WIDTH", "HEIGHT"})
      c.numbers.push_back(r.takeNumber(what));
    r.within(c);
  } else if (c.property == "text") {
    // Takes one word, so a text with spaces must be quoted: `text Level 5` leaves `5` over and
    // fails at `end`.
    c.text = r.take("the text, in quotes").text;
  } else if (c.property == "component") {
    c.text = r.take("a component's class name").text;
  } else if (c.property != "exists" && c.property != "missing") {
    // Reached only after a quoted path. An unquoted one swallows a misspelt property as part of
    // the name, and the `take` above then fails for want of a word.
    checkFailed(
        fmt::format("\"{}\" is not something to check of an object (active, inactive, position, scale, "
                    "rotation, alpha, text, rect, component, exists, missing)",
                    c.property));
  }
}

// `c.target` must be read before this call, as the message names it.
void soundProperty(Reader& r, Check& c) {
  c.property = r.take(fmt::format("what to check of the source at \"{}\" (playing, waiting, paused, stopped, "
                                  "volume, clip)",
                                  c.target))
                   .text;
  if (c.property == "volume") {
    c.numbers = {r.takeNumber("a volume")};
    r.within(c);
  } else if (c.property == "clip") {
    c.text = r.take("a clip's name").text;
  } else if (!isOneOf(c.property, kSoundProperties)) {
    checkFailed(fmt::format(
        "\"{}\" is not something to check of a source (playing, waiting, paused, stopped, volume, clip)",
        c.property));
  }
}

}  // namespace

// A quote opens a text only at the start of a word; inside a bare word it is an ordinary
// character. `""` gives a word that is empty but quoted.
std::vector<CheckWord> splitCheckWords(std::string_view text) {
  std::vector<CheckWord> words;
  std::size_t i = 0;
  // `\r` counts as space, so a line with a Windows ending leaves no stray character on its last
  // word.
  const auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
  while (i < text.size()) {
    while (i < text.size() && space(text[i]))
      ++i;
    if (i >= text.size()) break;
    CheckWord w;
    if (text[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const char ch = text[i++];
        if (ch == '"') {
          closed = true;
          break;
        }
        // Only `\"` and `\\` lose their backslash; in `a\nb` both characters are kept. The bounds
        // test stops a backslash at the very end from reading past the text.
        if (ch == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) {
          w.text += text[i++];
          continue;
        }
        w.text += ch;
      }
      if (!closed) checkFailed("a quoted text has no closing \"");
    } else {
      while (i < text.size() && !space(text[i]))
        w.text += text[i++];
    }
    words.push_back(std::move(w));
  }
  return words;
}

// The first bare word picks the subject, and anything else starts an object's path. Fields the
// subject does not use keep their defaults.
Check parseCheck(const Words& words) {
  Reader r(words);
  Check c;
  if (r.done())
    checkFailed("expected a condition (an object's path, sound, phase, pref, money, level or trace)");
  // A quoted first word is replaced by an empty one, which is no subject's keyword: `"money"
  // active` checks an object named "money", `money 100` the money.
  const std::string first = r.peek().quoted ? std::string() : r.peek().text;
  if (first == "no" || first == "trace") {
    if (first == "no") {
      r.take("no");
      // A path that begins with the bare word `no` ends up here too, and has to be quoted.
      if (!r.next("trace")) checkFailed("expected `no trace KIND`");
      c.negated = true;
    }
    r.take("trace");
    c.subject = Check::Subject::Trace;
    c.target = r.take("the kind of a trace line").text;
    // Members come as pairs of name and value up to a bare `within` or `count`. A member with one
    // of those names must be quoted, as in `trace KIND "count" 3`; in the value's place either
    // word is taken as a value.
    while (!r.done() && !r.next("within") && !r.next("count")) {
      std::string field = r.take("a member's name").text;
      if (r.done()) checkFailed(fmt::format("expected the value of \"{}\"", field));
      c.fields.emplace_back(std::move(field), literal(r.take("a value")));
    }
    // `within` may stand before or after `count`, and the later one wins. It applies to the
    // members' numbers, not to the number of lines.
    r.within(c);
    if (r.next("count")) {
      if (c.negated) checkFailed("`no trace` takes no count (write `count 0`)");
      r.take("count");
      const double n = r.takeNumber("a number of lines after `count`");
      // The upper bound keeps the cast to int in range, and the floor test refuses 2.5.
      if (n < 0 || n != std::floor(n) || n > 1e9) checkFailed("a count is a whole number from 0");
      c.count = static_cast<int>(n);
      r.within(c);
    }
  } else if (first == "phase") {
    r.take("phase");
    c.subject = Check::Subject::Phase;
    c.text = r.take("a phase (Prepare, Start, Play, GameOver, DoNothing or none)").text;
    static constexpr std::array<std::string_view, 6> phases{"Prepare",  "Start",     "Play",
                                                            "GameOver", "DoNothing", "none"};
    // Checked while parsing, so a misspelt phase fails at once instead of being a condition that
    // is never met.
    if (!isOneOf(c.text, phases))
      checkFailed(
          fmt::format("\"{}\" is not a phase (Prepare, Start, Play, GameOver, DoNothing or none)", c.text));
  } else if (first == "focus") {
    r.take("focus");
    c.subject = Check::Subject::Focus;
    c.text = r.take("the path of the focused button, or `none`").text;
  } else if (first == "pref") {
    r.take("pref");
    c.subject = Check::Subject::Pref;
    c.target = r.take("a preference key").text;
    const CheckWord& value = r.take("the value, or `absent`");
    // Only the bare word means a missing key; `"absent"` in quotes is a text to compare with.
    if (!value.quoted && value.text == "absent") {
      c.negated = true;
    } else {
      c.text = value.text;
      c.quoted = value.quoted;
      r.within(c);
    }
  } else if (first == "money" || first == "level") {
    r.take(first);
    c.subject = first == "money" ? Check::Subject::Money : Check::Subject::Level;
    // `level none` leaves `numbers` empty and is marked by `text` alone, which `evaluate` tests
    // before it reads a number.
    if (first == "level" && r.next("none")) {
      r.take("none");
      c.text = "none";
    } else {
      c.numbers = {r.takeNumber(first == "money" ? "an amount of money" : "a level number")};
      r.within(c);
    }
  } else if (first == "sound") {
    r.take("sound");
    c.subject = Check::Subject::Sound;
    c.target = r.path(kSoundProperties, "the path of an object with an audio source");
    soundProperty(r, c);
  } else {
    c.subject = Check::Subject::Object;
    c.target = r.path(kObjectProperties, "an object's path");
    objectProperty(r, c);
  }
  r.end();
  // Rebuilt from the words, so the spacing is evened out and quoted texts are escaped anew.
  c.expected = [&] {
    std::string out;
    for (const CheckWord& w : words)
      out += (out.empty() ? "" : " ") + (w.quoted ? quote(w.text) : w.text);
    return out;
  }();
  return c;
}

engine::SceneObject* findObject(const engine::World& world, std::string_view path) {
  const std::size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = path.substr(slash + 1);
    // Several roots may share a name, so one that lacks the rest of the path does not end the
    // search.
    for (const auto& root : world.roots()) {
      if (root->destroying() || root->name() != rootName) continue;
      // Nothing after the slash means the root itself: `Canvas/` finds Canvas.
      if (rest.empty()) return root.get();
      if (engine::SceneObject* found = root->find(rest); found && !found->destroying()) return found;
    }
    // Not a root: the first name is looked for anywhere, as a bare name is ("Sun/Core"), the rest below it.
    engine::SceneObject* head = findObject(world, rootName);
    // `rootName` holds no slash, so the call above goes straight to the bare-name search and
    // recurses no further. Only the one object it returns is searched for `rest`.
    if (!head || rest.empty()) return head;
    engine::SceneObject* found = head->find(rest);
    return found && !found->destroying() ? found : nullptr;
  }
  engine::SceneObject* inactive = nullptr;
  engine::SceneObject* active = nullptr;
  // Walks depth first, a parent before its children, and skips everything below an object being
  // destroyed. A lambda cannot name itself, so it is passed in as `self`.
  const auto visit = [&](const auto& self, engine::SceneObject& o) -> void {
    if (active || o.destroying()) return;
    if (o.name() == path) {
      if (o.activeInHierarchy()) {
        active = &o;
        return;
      }
      // The first inactive match is only a fallback and the walk goes on: with an inactive "Panel"
      // before an active one, the active one is returned.
      if (!inactive) inactive = &o;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
      self(self, o.child(i));
  };
  for (const auto& root : world.roots())
    visit(visit, *root);
  return active ? active : inactive;
}

namespace {

// The alpha the object is drawn with: a sprite's colour, or for a UI object the canvas groups' product times
// its picture's (else its text's) colour. None for an object that draws nothing of these.
std::optional<float> drawnAlpha(const engine::SceneObject& o) {
  if (const auto* sprite = o.getComponent<engine::SpriteRenderer>()) return sprite->color.a;
  // `alphaAt` gives a number with or without a group, so `grouped` tells an object that has only a
  // group from one with nothing to fade. An image of alpha 0.5 in a group at 0.5 gives 0.25.
  const bool grouped = o.getComponentInParent<engine::CanvasGroup>() != nullptr;
  const float group = engine::CanvasGroup::alphaAt(o);
  if (const auto* image = o.getComponent<engine::Image>()) return image->color.a * group;
  if (const auto* text = o.getComponent<engine::Text>()) return text->color.a * group;
  if (grouped) return group;
  return std::nullopt;
}

std::string clipName(const engine::AudioSource& source) {
  return source.clip ? source.clip->name() : std::string();
}

// Whether the main voice sounds now; a source that waits for its delayed start counts as playing for the
// engine, but is not heard yet.
bool sounding(const engine::AudioSource& source) {
  // One-shot voices are passed over: a source that plays for the engine but has only one-shots in
  // its voices is reported as `waiting`.
  for (const engine::AudioVoice& voice : source.voices())
    if (!voice.oneShot) return true;
  return false;
}

// Paused is tested first, so it wins whatever `isPlaying` says.
std::string_view playState(const engine::AudioSource& source) {
  if (source.isPaused()) return "paused";
  if (!source.isPlaying()) return "stopped";
  return sounding(source) ? "playing" : "waiting";
}

// At most one of the three flags is true; all false means stopped.
nlohmann::json sourceState(const engine::AudioSource& source) {
  const std::string_view state = playState(source);
  return {{"path", source.object().path()},    {"clip", clipName(source)},
          {"playing", state == "playing"},     {"waiting", state == "waiting"},
          {"paused", state == "paused"},       {"oneShots", source.oneShotCount()},
          {"volume", source.effectiveVolume()}};
}

nlohmann::json vec(engine::Vec3 v) {
  return nlohmann::json::array({v.x, v.y, v.z});
}

std::string showTraceLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Each member named by the check must be there and match; other members of the line are ignored.
// `is_object` goes first because `value` throws on other kinds of JSON.
bool matches(const nlohmann::json& line, const Check& c) {
  if (!line.is_object() || line.value("kind", "") != c.target) return false;
  for (const auto& [field, value] : c.fields) {
    const auto it = line.find(field);
    if (it == line.end()) return false;
    // Compared as doubles, so 3 matches 3.0 and the tolerance applies.
    if (value.is_number() && it->is_number()) {
      if (!near(it->get<double>(), value.get<double>(), c.within)) return false;
    } else if (value.is_string() && !it->is_string()) {
      // A bare word matches the member's value as written: `level 3` a number, `scene 1` too.
      if (it->dump() != value.get<std::string>()) return false;
    } else if (*it != value) {
      // What is left must be equal in type and value: a bare `3` does not match a member that
      // holds the text "3".
      return false;
    }
  }
  return true;
}

CheckOutcome traceCheck(const Check& c, const std::vector<nlohmann::json>& trace) {
  // -1 means that no count was given. The number must be exact, so `count 0` is met while nothing
  // matches.
  if (c.count >= 0) {
    int n = 0;
    for (const auto& line : trace)
      n += matches(line, c) ? 1 : 0;
    return {n == c.count, fmt::format("{} matching lines", n)};
  }
  // These serve the failure report only: how many lines had the right kind, and the latest of them
  // to compare with.
  const nlohmann::json* last = nullptr;
  int ofKind = 0;
  for (const auto& line : trace) {
    // The first match settles both forms: `trace` is met and `no trace` fails.
    if (matches(line, c)) return {!c.negated, showTraceLine(line)};
    if (line.is_object() && line.value("kind", "") == c.target) {
      ++ofKind;
      last = &line;
    }
  }
  if (c.negated) return {true, "no such line"};
  if (!last) return {false, fmt::format("no \"{}\" line so far", c.target)};
  return {false, fmt::format("{} \"{}\" lines, none that matches; the last: {}", ofKind, c.target,
                             showTraceLine(*last))};
}

CheckOutcome prefCheck(const Check& c, const engine::PreferenceStore& prefs) {
  const auto stored = prefs.find(c.target);
  // A missing key meets `absent` and nothing else.
  if (!stored) return {c.negated, "absent"};
  if (c.negated) return {false, prefValue(prefs, c.target).dump()};
  // A stored text is compared exactly, quoted or not in the script: `pref KEY 5` is met by the
  // text "5".
  if (const auto* text = std::get_if<std::string>(&*stored)) return {*text == c.text, quote(*text)};
  const double value =
      std::holds_alternative<int>(*stored) ? std::get<int>(*stored) : std::get<float>(*stored);
  // A stored number can only be met by a bare number. For `"5"` or a word this stays empty and the
  // check is unmet, but the stored value is still reported.
  const auto expected = c.quoted ? std::nullopt : checkNumber(c.text);
  return {expected && near(value, *expected, c.within), show(value)};
}

CheckOutcome soundCheck(const Check& c, engine::World& world) {
  const engine::SceneObject* o = findObject(world, c.target);
  const auto* source = o ? o->getComponent<engine::AudioSource>() : nullptr;
  if (!source) return {false, fmt::format("no audio source at \"{}\"", c.target)};
  if (c.property == "volume") {
    const float v = source->effectiveVolume();
    return {near(v, c.numbers[0], c.within), show(v)};
  }
  if (c.property == "clip") {
    const std::string clip = clipName(*source);
    return {clip == c.text, clip.empty() ? "none" : clip};
  }
  // The remaining properties are the very words `playState` returns.
  const std::string_view state = playState(*source);
  return {state == c.property, std::string(state)};
}

CheckOutcome objectCheck(const Check& c, engine::World& world) {
  engine::SceneObject* o = findObject(world, c.target);
  // Must come before the null test, which would turn absence into a failure. `findObject` passes
  // over objects being destroyed, so those count as missing too.
  if (c.property == "missing") return {o == nullptr, o ? "exists" : "missing"};
  if (!o) return {false, fmt::format("no object at \"{}\"", c.target)};
  const std::string& p = c.property;
  if (p == "exists") return {true, "exists"};
  if (p == "active" || p == "inactive") {
    const bool active = c.self ? o->activeSelf() : o->activeInHierarchy();
    const std::string word = std::string(active ? "active" : "inactive") + (c.self ? " self" : "");
    return {active == (p == "active"), word};
  }
  // Compares as many leading values as the script gave, so `actual` must hold at least that many:
  // up to three for a position or scale, four for a rect.
  const auto compare = [&](const std::vector<double>& actual) {
    bool met = true;
    for (std::size_t i = 0; i < c.numbers.size(); ++i)
      met = met && near(actual[i], c.numbers[i], c.within);
    return met;
  };
  if (p == "position") {
    const engine::Vec3 v = c.local ? o->localPosition() : o->position();
    std::vector<double> actual{v.x, v.y, v.z};
    const bool met = compare(actual);
    // Leaves Z out of the report when the script gave only X and Y.
    actual.resize(c.numbers.size());
    return {met, show(actual)};
  }
  if (p == "scale") {
    const engine::Vec3 s = o->localScale();
    std::vector<double> actual{s.x, s.y, s.z};
    bool met = compare(actual);
    if (c.numbers.size() == 1) met = met && near(s.y, c.numbers[0], c.within);  // one number: x and y
    // A single factor is reported as x and y unless the two are equal: `scale 2` on (2, 3, 1)
    // fails on y and shows `2 3`.
    actual.resize(std::max<std::size_t>(c.numbers.size(), 2));
    if (c.numbers.size() == 1 && s.x == s.y) actual.resize(1);
    return {met, show(actual)};
  }
  if (p == "rotation") {
    const double r = o->rotation();
    // The remainder is the distance to the nearest whole turn, from -180 to 180: 350 against -10
    // differs by 360, which leaves 0.
    const double off = std::remainder(r - c.numbers[0], 360.0);  // 359 degrees is near 0
    return {std::fabs(off) <= c.within, show(r)};
  }
  if (p == "alpha") {
    const auto alpha = drawnAlpha(*o);
    if (!alpha) return {false, "nothing drawn with an alpha (no sprite, image, text or canvas group)"};
    return {near(*alpha, c.numbers[0], c.within), show(*alpha)};
  }
  if (p == "text") {
    const auto* text = o->getComponent<engine::Text>();
    if (!text) return {false, "no Text"};
    return {text->text == c.text, quote(text->text)};
  }
  if (p == "rect") {
    const auto* widget = o->getComponent<engine::Widget>();
    if (!widget) return {false, "no Widget"};
    const engine::ScreenRect rect = widget->screenRect();
    const std::vector<double> actual{rect.x, rect.y, rect.width, rect.height};
    return {compare(actual), show(actual)};
  }
  // component
  std::string names;
  // The loop does not stop at a match, because the report lists all the names.
  bool met = false;
  for (const auto& component : o->components()) {
    const std::string name = component->typeName();
    met = met || name == c.text;
    names += (names.empty() ? "" : ", ") + name;
  }
  return {met, names.empty() ? "no components" : "components " + names};
}

// The game manager of the level that has begun: none from a scene load until its start sequence has run.
const game::GameManager* currentLevel() {
  const game::GameManager* manager = game::GameManager::instance.get();
  return manager && manager->userInput ? manager : nullptr;
}

}  // namespace

// Expects a check made by `parseCheck`: the cases read `numbers[0]` without testing that it is
// there.
CheckOutcome evaluate(const Check& c, engine::World& world, const std::vector<nlohmann::json>& trace) {
  switch (c.subject) {
    case Check::Subject::Object:
      return objectCheck(c, world);
    case Check::Subject::Sound:
      return soundCheck(c, world);
    case Check::Subject::Phase: {
      const game::GameManager* manager = currentLevel();
      const std::string phase = manager ? std::string(phaseName(manager->gp)) : "none";
      return {phase == c.text, phase};
    }
    case Check::Subject::Focus: {
      const engine::KeyboardFocus* keys = engine::KeyboardFocus::find(world);
      const engine::Button* focused = keys ? keys->focused() : nullptr;
      const std::string path = focused ? focused->object().path() : "none";
      // Compared as text with the object's own path; the bare names that `findObject` resolves are
      // not looked up here.
      return {path == c.text, path};
    }
    case Check::Subject::Pref:
      return prefCheck(c, world.prefs());
    case Check::Subject::Money: {
      const int money = game::G::dc(world).GetMoney();
      return {near(money, c.numbers[0], c.within), std::to_string(money)};
    }
    case Check::Subject::Level: {
      const game::GameManager* manager = currentLevel();
      if (!manager) return {c.text == "none", "none"};
      // `text` is tested first because `level none` has no numbers, and the `&&` then stops before
      // index 0.
      return {c.text.empty() && near(manager->curLevel, c.numbers[0], c.within),
              std::to_string(manager->curLevel)};
    }
    case Check::Subject::Trace:
      return traceCheck(c, trace);
  }
  return {};
}

nlohmann::json objectState(engine::World& world, std::string_view path) {
  // `path` is repeated as it was asked for, so a bare name stays bare.
  nlohmann::json state = {{"path", path}};
  engine::SceneObject* o = findObject(world, path);
  state["found"] = o != nullptr;
  // A missing object is an answer, not an error: the line holds just `path` and `found`.
  if (!o) return state;
  state["activeSelf"] = o->activeSelf();
  state["active"] = o->activeInHierarchy();
  state["position"] = vec(o->position());
  state["scale"] = vec(o->localScale());
  state["rotation"] = o->rotation();
  // Alpha, text, rect and sources are left out, not null, when the object has none.
  if (const auto alpha = drawnAlpha(*o)) state["alpha"] = *alpha;
  if (const auto* text = o->getComponent<engine::Text>()) state["text"] = text->text;
  if (const auto* widget = o->getComponent<engine::Widget>()) {
    const engine::ScreenRect r = widget->screenRect();
    state["rect"] = {r.x, r.y, r.width, r.height};
  }
  nlohmann::json components = nlohmann::json::array();
  for (const auto& component : o->components())
    components.push_back(component->typeName());
  state["components"] = components;
  nlohmann::json children = nlohmann::json::array();  // so that a tester can find the paths below
  for (std::size_t i = 0; i < o->childCount(); ++i)
    children.push_back(o->child(i).name());
  state["children"] = children;
  const auto sources = o->getComponents<engine::AudioSource>();
  if (!sources.empty()) {
    nlohmann::json list = nlohmann::json::array();
    for (const engine::AudioSource* source : sources)
      list.push_back(sourceState(*source));
    state["sources"] = list;
  }
  return state;
}

nlohmann::json gameState(engine::World& world) {
  const game::GameManager* manager = currentLevel();
  // `storedLevel` comes from the preferences and `level` from the running manager, so the two can
  // differ. Before a level has begun, `phase` and `level` are null.
  nlohmann::json state = {{"scene", world.sceneName()},
                          {"phase", manager ? nlohmann::json(phaseName(manager->gp)) : nlohmann::json()},
                          {"storedLevel", prefValue(world.prefs(), game::G::LEVEL)},
                          {"level", manager ? nlohmann::json(manager->curLevel) : nlohmann::json()},
                          {"money", game::G::dc(world).GetMoney()}};
  const game::AudioManager* audio = game::AudioManager::instance.get();
  state["soundOn"] = audio ? nlohmann::json(audio->isAudio) : nlohmann::json();
  nlohmann::json sources = nlohmann::json::array();
  for (const auto& root : world.roots())
    if (!root->destroying())
      for (const engine::AudioSource* source : root->getComponentsInChildren<engine::AudioSource>(true))
        sources.push_back(sourceState(*source));
  state["sources"] = sources;
  return state;
}

}  // namespace app
