#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/script_checks.h"
#include "engine/input/input.h"
#include "engine/math/math.h"

// The input scripts of the headless mode: one command a line, `#` starts a comment. The format is described
// in docs/automation.md; it is a public interface, so a change must keep old scripts working.
namespace app {

// A script that cannot be read or run, with the file and the line (0: the file as a whole).
class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::string file, int line, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// A point in screen pixels (origin at the bottom left), or in world units converted through the main camera
// when the command runs.
struct ScriptPosition {
  bool world = false;
  engine::Vec2 value;

  friend bool operator==(const ScriptPosition&, const ScriptPosition&) = default;
};

struct PointerCommand {
  enum class Action { Press, Move, Release };
  Action action = Action::Move;
  ScriptPosition at;

  friend bool operator==(const PointerCommand&, const PointerCommand&) = default;
};

// Moves the mouse to the point and turns the wheel there by `steps` notches (positive: away from the user).
struct WheelCommand {
  float steps = 0;
  ScriptPosition at;

  friend bool operator==(const WheelCommand&, const WheelCommand&) = default;
};

struct TouchCommand {
  engine::TouchPhase phase = engine::TouchPhase::Began;
  int finger = 0;
  ScriptPosition at;

  friend bool operator==(const TouchCommand&, const TouchCommand&) = default;
};

struct KeyCommand {
  bool down = true;
  engine::Key key = engine::Key::Unknown;

  friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// The window loses or gains the keyboard focus, as when the player switches to another program and back.
struct FocusCommand {
  bool focused = true;

  friend bool operator==(const FocusCommand&, const FocusCommand&) = default;
};

struct TapCommand {
  std::string path;  // of a scene object from a root: "Canvas/PlayUI/PlayPanel/TipBtn"

  friend bool operator==(const TapCommand&, const TapCommand&) = default;
};

struct ScreenshotCommand {
  std::string file;  // a PNG, relative to the working folder

  friend bool operator==(const ScreenshotCommand&, const ScreenshotCommand&) = default;
};

struct WaitCommand {
  int frames = 0;  // `wait 0.5` is rounded to whole frames of 1/60 s when read

  friend bool operator==(const WaitCommand&, const WaitCommand&) = default;
};

// Writes a `state` line: of the object at the path, or of the game when there is none.
struct StateCommand {
  std::optional<std::string> path;

  friend bool operator==(const StateCommand&, const StateCommand&) = default;
};

// A check that must hold now; a failed one is reported and the script goes on.
struct ExpectCommand {
  Check check;

  friend bool operator==(const ExpectCommand&, const ExpectCommand&) = default;
};

// Runs frames until the check holds, at most `timeoutFrames`; not holding by then counts as a failed check.
struct WaitUntilCommand {
  Check check;
  int timeoutFrames = 0;

  friend bool operator==(const WaitUntilCommand&, const WaitUntilCommand&) = default;
};

using ScriptAction =
    std::variant<PointerCommand, WheelCommand, TouchCommand, KeyCommand, TapCommand, WaitCommand,
                 ScreenshotCommand, StateCommand, ExpectCommand, WaitUntilCommand, FocusCommand>;

struct ScriptCommand {
  int line = 0;      // 1-based
  std::string text;  // the line without its comment, for the trace
  ScriptAction action;
};

struct Script {
  std::string file;  // as named on the command line, for messages
  std::vector<ScriptCommand> commands;

  // Whether a check looks at the trace so far, which must then be kept.
  bool checksTrace() const;
};

// The longest wait of one command, in frames (about 46 hours of game time).
inline constexpr int kMaxWaitFrames = 10'000'000;
// How long `wait until` waits without a `timeout`, in frames (10 s).
inline constexpr int kDefaultUntilFrames = 600;

// The largest script file and the longest line: far beyond any real one (the longest shipped script has a
// few kilobytes, its longest line a few hundred bytes), and refused before a run would read without end
// (`--script /dev/zero`).
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxScriptLineBytes = 4096;

// Reads a script's text; throws ScriptError naming the file, the line and what is wrong.
Script parseScript(std::string_view text, const std::string& file);
// Reads a script file; throws ScriptError when it cannot be read or parsed.
Script loadScript(const std::filesystem::path& path);

// The key of a name as scripts write it ("A", "Space", "Escape", "F1"...), case-insensitive; Unknown if none.
engine::Key keyFromName(std::string_view name);
std::string_view keyName(engine::Key key);

}  // namespace app
