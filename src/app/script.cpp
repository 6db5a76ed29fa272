/*
 * Turns the text of an automation script into a list of commands, each with its line number and
 * its text for the trace. loadScript reads a file within a size limit and hands it to parseScript,
 * which cuts it into lines, strips comments, splits words and lets a Parser build the action. One
 * `drag` line becomes several commands; other command lines become one. The first mistake ends the
 * parse with a ScriptError, so a caller gets a whole script or none. Words are views into the text
 * being parsed, and what a command keeps is copied out of them.
 */
#include "app/script.h"

#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "app/number_words.h"
#include "engine/backend/headless/headless_runner.h"

namespace app {

ScriptError::ScriptError(std::string file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? fmt::format("{}:{}: {}", file, line, message)
                                  : fmt::format("{}: {}", file, message)),
      file_(std::move(file)),
      line_(line) {}

namespace {

using engine::Key;

// loadScript removes this before parsing. parseScript does not look for it, so text passed there
// directly must not start with it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Order matters where two names share a key: keyName returns the first match, so Key::Return is
// spelled "Return" though "Enter" is read too. The array size must equal the number of entries, as
// a spare slot would hold an empty name that keyFromName could match.
constexpr std::array<std::pair<std::string_view, Key>, 26> kNamedKeys{{
    {"Space", Key::Space},
    {"Return", Key::Return},
    {"Enter", Key::Return},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"Backspace", Key::Backspace},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"LeftShift", Key::LeftShift},
    {"RightShift", Key::RightShift},
    {"LeftControl", Key::LeftControl},
    {"RightControl", Key::RightControl},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
}};

// Folds just A to Z, so the result does not depend on the locale and other bytes must match
// exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The words of a line, and the rest of the line after the first word (for paths, which may hold spaces).
struct Line {
  // Both members are views, valid only while the text given to split() lives.
  std::vector<std::string_view> words;
  std::string_view rest;
};

// The newline is missing because parseScript has already cut the text there. The carriage return
// counts as space, so lines ending in CR LF parse like those ending in LF.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// A `#` at the start of the line or after white space begins a comment, unless it is inside a quoted text
// (a word that begins with `"`, up to the next `"` that no backslash escapes).
std::string_view stripComment(std::string_view s) {
  // In `expect "a # b" # note` the first `#` is skipped as quoted and the second cuts the line. In
  // `a#b` nothing is cut, as the `#` is inside a word. A quote that is never closed keeps the rest
  // of the line, `#` included.
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool wordStart = i == 0 || isSpace(s[i - 1]);
    if (quoted) {
      // Skips the escaped character too, so `\"` does not end the quoted text.
      if (s[i] == '\\')
        ++i;
      else if (s[i] == '"')
        quoted = false;
    } else if (s[i] == '"' && wordStart) {
      quoted = true;
    } else if (s[i] == '#' && wordStart) {
      return s.substr(0, i);
    }
  }
  return s;
}

// For `tap  My Button` the words are `tap`, `My` and `Button`, and rest is `My Button`. Spaces
// inside rest stay as written, which the words alone could not give back.
Line split(std::string_view text) {
  Line line;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i]))
      ++i;
    if (i > start) {
      // Taken before the first word is pushed, while the list is still empty; later words leave
      // rest alone.
      if (line.words.empty()) line.rest = trim(text.substr(i));
      line.words.push_back(text.substr(start, i - start));
    }
  }
  return line;
}

// The bound of 1e9 is checked as a double, before the value is narrowed to float. Large values may
// lose their last digits in that step.
std::optional<float> number(std::string_view word) {
  const auto value = finiteNumber(word, 1e9);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

// Both ends count: 0 and max are accepted.
std::optional<int> countUpTo(std::string_view word, int max) {
  const auto value = wholeNumber<int>(word);
  if (!value || *value < 0 || *value > max) return std::nullopt;
  return value;
}

// Builds the action of one script line and knows that line's place for its errors. It keeps a
// reference to the file name, so the string must outlive the parser.
class Parser {
 public:
  Parser(const std::string& file, int line) : file_(file), line_(line) {}

  // Never returns, which is why callers can use a parsed value right after its check and why
  // command() can end on a call to it.
  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(file_, line_, message); }

  // "X Y" or "world X Y" from words[first] on, which must be the last words.
  ScriptPosition position(const std::vector<std::string_view>& words, std::size_t first,
                          std::string_view usage) const {
    ScriptPosition p;
    std::size_t i = first;
    if (i < words.size() && words[i] == "world") {
      p.world = true;
      ++i;
    }
    // Exactly two words must be left. For `press world 3 4`, first is 1, `world` moves i to 2, and
    // 4 words equal 2 + 2; a missing or an extra word fails here, before words[i] is read.
    if (words.size() != i + 2) fail(fmt::format("expected `{}`", usage));
    const auto x = number(words[i]);
    const auto y = number(words[i + 1]);
    if (!x) fail(fmt::format("\"{}\" is not a number (in `{}`)", words[i], usage));
    if (!y) fail(fmt::format("\"{}\" is not a number (in `{}`)", words[i + 1], usage));
    p.value = {*x, *y};
    return p;
  }

  // `drag FROM TO`: the six steps a drag of the left button takes, each a frame apart (docs/automation.md),
  // with the text of each as its own command would have it, for the trace.
  std::vector<std::pair<std::string, ScriptAction>> drag(const Line& line) const {
    // The inner backticks close and reopen the pair that the message puts around the usage, so
    // each form shows in its own quotes.
    static constexpr std::string_view usage = "drag FROM TO`, each point `X Y` or `world X Y";
    const auto& w = line.words;
    // The length of FROM decides where TO begins. In `drag world 1 2 3 4` FROM takes 3 words, so
    // TO starts at word 4.
    const std::size_t fromWords = w.size() > 1 && w[1] == "world" ? 3 : 2;
    // Must come before the copy below, which would otherwise run past the end of the words.
    if (w.size() < 1 + fromWords) fail(fmt::format("expected `{}`", usage));
    // position() wants its point to be the last words, so FROM is cut off from TO first.
    const std::vector<std::string_view> fromPart(w.begin(),
                                                 w.begin() + static_cast<std::ptrdiff_t>(1 + fromWords));
    const ScriptPosition from = position(fromPart, 1, usage);
    const ScriptPosition to = position(w, 1 + fromWords, usage);
    const auto words = [&](std::size_t first, std::size_t last) {
      std::string out;
      for (std::size_t i = first; i < last; ++i)
        out += fmt::format(" {}", w[i]);
      return out;
    };
    // Rebuilt from the words with single spaces: `drag 1 2 3 4` gives `press 1 2`, `move 3 4` and
    // `release 3 4`, with a `wait 1f` after each.
    const std::string fromText = words(1, 1 + fromWords), toText = words(1 + fromWords, w.size());
    const WaitCommand frame{1};
    return {{"press" + fromText, PointerCommand{PointerCommand::Action::Press, from}}, {"wait 1f", frame},
            {"move" + toText, PointerCommand{PointerCommand::Action::Move, to}},       {"wait 1f", frame},
            {"release" + toText, PointerCommand{PointerCommand::Action::Release, to}}, {"wait 1f", frame}};
  }

  // Expects at least one word; parseScript skips empty lines. It also handles `drag` itself,
  // because that gives several actions and this returns one.
  ScriptAction command(const Line& line) const {
    const auto& w = line.words;
    const std::string_view name = w[0];
    if (name == "press" || name == "move" || name == "release") {
      const auto action = name == "press"  ? PointerCommand::Action::Press
                          : name == "move" ? PointerCommand::Action::Move
                                           : PointerCommand::Action::Release;
      return PointerCommand{action, position(w, 1, fmt::format("{} X Y` or `{} world X Y", name, name))};
    }
    if (name == "wheel") {
      static constexpr std::string_view usage = "wheel STEPS X Y` or `wheel STEPS world X Y";
      if (w.size() < 2) fail(fmt::format("expected `{}`", usage));
      const auto steps = number(w[1]);
      if (!steps) fail(fmt::format("\"{}\" is not a number of wheel notches (in `{}`)", w[1], usage));
      return WheelCommand{*steps, position(w, 2, usage)};
    }
    if (name == "touch") return touch(w);
    if (name == "key") return key(w);
    if (name == "focus") {
      if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained"))
        fail("expected `focus lost` or `focus gained`");
      return FocusCommand{w[1] == "gained"};
    }
    if (name == "tap") {
      // Takes the rest of the line rather than a word, so a path with spaces needs no quotes.
      if (line.rest.empty()) fail("expected `tap PATH`, the path of an object with a Button");
      return TapCommand{std::string(line.rest)};
    }
    // Must be tested before the plain `wait`, which would reject `until` as a number of seconds.
    if (name == "wait" && w.size() > 1 && w[1] == "until") return waitUntil(line.rest);
    if (name == "wait") return wait(w);
    if (name == "state") {
      // A bare `state` is valid and has no path. One quoted word gives its text without the
      // quotes; anything else is taken as the path just as written, spaces included.
      if (line.rest.empty()) return StateCommand{};
      const auto words = checkWords(line.rest, "state PATH");
      if (words.size() == 1 && words[0].quoted) return StateCommand{words[0].text};
      return StateCommand{std::string(line.rest)};
    }
    if (name == "expect") return ExpectCommand{check(checkWords(line.rest, "expect CONDITION"), "expect")};
    if (name == "screenshot") {
      if (line.rest.empty()) fail("expected `screenshot FILE`, the PNG file to write");
      return ScreenshotCommand{std::string(line.rest)};
    }
    fail(fmt::format(
        "unknown command \"{}\" (the commands are press, move, release, drag, wheel, touch, key, focus, tap, "
        "wait, wait until, screenshot, state and expect)",
        name));
  }

 private:
  TouchCommand touch(const std::vector<std::string_view>& w) const {
    static constexpr std::string_view usage = "touch begin|move|stationary|end|cancel ID X Y";
    // The phase is checked before the rest is counted, so `touch foo` reports the unknown phase
    // and not merely a short line.
    if (w.size() < 2) fail(fmt::format("expected `{}`", usage));
    static constexpr std::array<std::pair<std::string_view, engine::TouchPhase>, 5> phases{{
        {"begin", engine::TouchPhase::Began},
        {"move", engine::TouchPhase::Moved},
        {"stationary", engine::TouchPhase::Stationary},
        {"end", engine::TouchPhase::Ended},
        {"cancel", engine::TouchPhase::Canceled},
    }};
    TouchCommand c;
    bool known = false;
    for (const auto& [word, phase] : phases)
      if (w[1] == word) {
        c.phase = phase;
        known = true;
      }
    if (!known) fail(fmt::format("unknown touch phase \"{}\" (expected `{}`)", w[1], usage));
    if (w.size() < 3) fail(fmt::format("expected `{}`", usage));
    const auto finger = countUpTo(w[2], 1000);
    if (!finger) fail(fmt::format("the finger id \"{}\" is not a whole number from 0 to 1000", w[2]));
    c.finger = *finger;
    // Repeats the phase the script used, so the message shows the form that line should have had.
    c.at = position(w, 3, fmt::format("touch {} ID X Y` or `touch {} ID world X Y", w[1], w[1]));
    return c;
  }

  KeyCommand key(const std::vector<std::string_view>& w) const {
    if (w.size() != 3 || (w[1] != "down" && w[1] != "up")) fail("expected `key down NAME` or `key up NAME`");
    const Key k = keyFromName(w[2]);
    if (k == Key::Unknown)
      fail(
          fmt::format("unknown key \"{}\" (letters, digits, Space, Return, Escape, Tab, Backspace, arrows "
                      "Left Right Up Down, LeftShift, RightShift, LeftControl, RightControl, F1 to F12)",
                      w[2]));
    return KeyCommand{w[1] == "down", k};
  }

  // The splitter knows nothing of files and lines. Its std::invalid_argument is turned into a
  // ScriptError here, so the error points at the script; check() does the same for parseCheck.
  std::vector<CheckWord> checkWords(std::string_view text, std::string_view usage) const {
    try {
      return splitCheckWords(text);
    } catch (const std::invalid_argument& e) {
      fail(fmt::format("{} (in `{}`)", e.what(), usage));
    }
  }

  Check check(const std::vector<CheckWord>& words, std::string_view command) const {
    try {
      return parseCheck(words);
    } catch (const std::invalid_argument& e) {
      fail(fmt::format("{} (in `{}`)", e.what(), command));
    }
  }

  // `wait until CONDITION [timeout SECONDS|FRAMESf]`; `line` is the rest after `wait`.
  WaitUntilCommand waitUntil(std::string_view rest) const {
    // The rest still begins with `until`, as command() has tested the second word, so there is a
    // word to drop.
    auto words = checkWords(rest, "wait until CONDITION");
    words.erase(words.begin());  // "until"
    WaitUntilCommand c{{}, kDefaultUntilFrames};
    // Just an unquoted `timeout` in the last place but one counts. A quoted "timeout" there
    // remains part of the condition, and without a timeout the default number of frames holds.
    if (words.size() >= 2 && !words[words.size() - 2].quoted && words[words.size() - 2].text == "timeout") {
      const std::string amount = words.back().text;
      // Goes through wait() with a made-up first word, so a timeout has the same forms and limits
      // as a wait: `timeout 2` is 120 frames and `timeout 30f` is 30.
      c.timeoutFrames = wait({"wait", amount}).frames;
      words.resize(words.size() - 2);
    }
    c.check = check(words, "wait until");
    return c;
  }

  WaitCommand wait(const std::vector<std::string_view>& w) const {
    if (w.size() != 2) fail("expected `wait SECONDS` or `wait FRAMESf`");
    std::string_view amount = w[1];
    // A lone `f` has no digits before it, so it falls through and is refused as a number of
    // seconds.
    if (amount.size() > 1 && amount.back() == 'f') {
      amount.remove_suffix(1);
      const auto frames = countUpTo(amount, kMaxWaitFrames);
      if (!frames)
        fail(fmt::format("\"{}\" is not a whole number of frames from 0 to {}", w[1], kMaxWaitFrames));
      return WaitCommand{*frames};
    }
    // Seconds are rounded up to whole frames, less a thousandth of a frame: 0.51 s is 30.6 frames
    // and waits 31, while a quotient of 6.0000001 stays 6 instead of becoming 7.
    const auto seconds = number(amount);
    if (!seconds || *seconds < 0)
      fail(fmt::format("\"{}\" is not a number of seconds (or of frames, as in `wait 30f`)", w[1]));
    // Whole frames of 1/60 s, with the runner's tolerance: 1 s is 60 frames.
    const double frames = std::ceil(*seconds / engine::HeadlessRunner::kFrameSeconds - 1e-3);
    // Compared as a double before the cast. number() lets through up to 1e9 seconds, which is 6e10
    // frames and more than a 32-bit int can hold.
    if (frames > kMaxWaitFrames)
      fail(fmt::format("a wait of {} s is longer than {} frames", w[1], kMaxWaitFrames));
    return WaitCommand{static_cast<int>(frames)};
  }

  const std::string& file_;
  int line_;
};

}  // namespace

// Letter case is ignored throughout: `a` and `A` are one key, as are `space` and `Space`. The
// arithmetic needs the letters and the digits each to be consecutive in Key. A name that matches
// nothing, the empty one included, gives Key::Unknown.
engine::Key keyFromName(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  for (const auto& [n, k] : kNamedKeys)
    if (equalsIgnoringCase(n, name)) return k;
  return Key::Unknown;
}

// The reverse of keyFromName, with letters in upper case. The views point into static text, so
// they may be kept. A key without a name gives "Unknown", which keyFromName reads back as
// Key::Unknown.
std::string_view keyName(engine::Key key) {
  static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view digits = "0123456789";
  const int k = static_cast<int>(key);
  if (k >= static_cast<int>(Key::A) && k <= static_cast<int>(Key::Z))
    return letters.substr(static_cast<std::size_t>(k - static_cast<int>(Key::A)), 1);
  if (k >= static_cast<int>(Key::Num0) && k <= static_cast<int>(Key::Num9))
    return digits.substr(static_cast<std::size_t>(k - static_cast<int>(Key::Num0)), 1);
  for (const auto& [n, named] : kNamedKeys)
    if (named == key) return n;
  return "Unknown";
}

Script parseScript(std::string_view text, const std::string& file) {
  Script script{file, {}};
  int number = 0;
  // The bound includes text.size(), so a last line without a newline is read. For `a\nb` pos goes
  // 0, 2, 4 and stops; after a final newline one empty line is seen and skipped.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // Measures the raw line, comment and spaces included. The counter has not moved on yet, hence
    // the + 1.
    if (end - pos > kMaxScriptLineBytes)
      throw ScriptError(file, number + 1,
                        fmt::format("the line is longer than {} bytes, the most a script line may have",
                                    kMaxScriptLineBytes));
    // The comment goes first, so that trim also removes the space in front of it.
    const std::string_view content = trim(stripComment(text.substr(pos, end - pos)));
    const Line line = split(content);
    // Blank and comment lines count too, so the numbers match what an editor shows.
    ++number;
    pos = end + 1;
    if (line.words.empty()) continue;
    const Parser parser(file, number);
    // The steps of a drag all carry the number of the line they came from, so an error in one can
    // point to it.
    if (line.words[0] == "drag") {
      for (auto& [stepText, action] : parser.drag(line))
        script.commands.push_back({number, std::move(stepText), std::move(action)});
    } else {
      script.commands.push_back({number, std::string(content), parser.command(line)});
    }
  }
  return script;
}

// An action holds one alternative, so at most one of the two lookups finds a check. Script
// commands without a condition are passed over.
bool Script::checksTrace() const {
  for (const ScriptCommand& command : commands) {
    const Check* check = nullptr;
    if (const auto* expect = std::get_if<ExpectCommand>(&command.action)) check = &expect->check;
    if (const auto* until = std::get_if<WaitUntilCommand>(&command.action)) check = &until->check;
    if (check && check->subject == Check::Subject::Trace) return true;
  }
  return false;
}

Script loadScript(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path.string(), 0, "cannot open the script");
  // Read up to one byte past the limit, whatever the file says its size is (a device or a pipe says none).
  std::string content(kMaxScriptBytes + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  // Reaching the end before the buffer is full sets the fail bit and is the normal case, so only
  // the bad bit counts as an error.
  if (in.bad()) throw ScriptError(path.string(), 0, "cannot read the script");
  // Cuts off the zero bytes that the read did not fill. A size still over the limit means the
  // extra byte was read, so a script of exactly kMaxScriptBytes passes.
  content.resize(static_cast<std::size_t>(in.gcount()));
  if (content.size() > kMaxScriptBytes)
    throw ScriptError(path.string(), 0,
                      fmt::format("the script is larger than {} MiB, the most a script may have",
                                  kMaxScriptBytes / (1024 * 1024)));
  // Some editors start UTF-8 files with a byte-order mark; it is no part of the first line.
  if (content.starts_with(kUtf8Bom)) content.erase(0, kUtf8Bom.size());
  return parseScript(content, path.string());
}

}  // namespace app
