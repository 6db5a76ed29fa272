#include "app/headless_run.h"

#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/demo.h"
#include "app/desktop_back_end.h"
#include "app/progress_notice.h"
#include "app/script.h"
#include "app/script_checks.h"
#include "app/start_settings.h"
#include "app/trace.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/prototype.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/output_file.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/authoring/authoring_view.h"
#include "game/game_types.h"
#include "game/hud/dev_panel.h"
#include "game/menus/damaged_files_screen.h"

namespace app {

engine::Vec2 screenPosition(const engine::World& world, const ScriptPosition& at) {
  // Pixels are returned before the camera is looked up, so a script that gives screen positions
  // also works in a scene without a main camera.
  if (!at.world) return at.value;
  const engine::Camera* camera = engine::Camera::main(world);
  if (!camera) throw std::runtime_error("a world position needs a main camera, and the scene has none");
  // Script positions have two coordinates, so the point is taken on the plane z = 0.
  return camera->worldToScreen({at.value.x, at.value.y, 0});
}

namespace {

// Carries out a script's commands in order; only `wait` and `wait until` let frames pass. A check that fails
// is reported (a trace line, and a message to `err`) and the script goes on.
class ScriptRun {
 public:
  ScriptRun(engine::HeadlessRunner& runner, TraceWriter& trace, std::ostream& err)
      : runner_(runner), trace_(&trace), err_(err) {}

  // Returns the number of failed checks.
  int run(const Script& script) {
    for (const ScriptCommand& command : script.commands) {
      // These three members point into the script and must be set before the command is carried
      // out, because fail() and failed() read them to say where they are.
      file_ = &script.file;
      line_ = command.line;
      command_ = &command.text;
      trace_->emit("script_command", {{"line", command.line}, {"command", command.text}});
      // The overload of apply() is chosen by the type held in the variant, so a new kind of
      // command needs its own overload before this compiles.
      std::visit([this](const auto& c) { apply(c); }, command.action);
      // Most commands pass no frame, so the trace is polled here as well as after each stepped
      // frame.
      poll();
    }
    return failures_;
  }

 private:
  // Ends the script by throwing, for a command that cannot be carried out; runHeadless turns this
  // into kExitBadInput. An unmet check goes through failed() instead, which counts it and lets the
  // script go on.
  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(*file_, line_, message); }
  void poll() { trace_->poll(); }

  // A check sees the world as it is now together with the trace's history, which runHeadless asks
  // the trace to keep when the script's checks need it.
  CheckOutcome look(const Check& check) { return evaluate(check, runner_.world(), trace_->history()); }
  void failed(const Check& check, const std::string& actual) {
    ++failures_;
    trace_->emit("expect_failed",
                 {{"line", line_}, {"command", *command_}, {"expected", check.expected}, {"actual", actual}});
    err_ << "mishap: " << *file_ << ':' << line_ << ": expected " << check.expected << ", actual " << actual
         << '\n';
  }

  engine::Vec2 screen(const ScriptPosition& at) const {
    try {
      // The error for a missing camera knows nothing of the script, so it is thrown again through
      // fail() with the file and line added.
      return screenPosition(runner_.world(), at);
    } catch (const std::runtime_error& e) {
      fail(e.what());
    }
  }

  void apply(const PointerCommand& c) {
    const engine::Vec2 p = screen(c.at);
    switch (c.action) {
      case PointerCommand::Action::Press:
        runner_.mouseDown(p);
        break;
      case PointerCommand::Action::Move:
        runner_.mouseMove(p);
        break;
      case PointerCommand::Action::Release:
        runner_.mouseUp(p);
        break;
    }
  }
  void apply(const WheelCommand& c) {
    runner_.mouseMove(screen(c.at));
    runner_.input().queueWheel(c.steps);
  }
  void apply(const TouchCommand& c) { runner_.touch(c.finger, c.phase, screen(c.at)); }
  void apply(const KeyCommand& c) {
    if (c.down)
      runner_.keyDown(c.key);
    else
      runner_.keyUp(c.key);
  }
  void apply(const FocusCommand& c) { runner_.input().queueFocus(c.focused); }
  void apply(const TapCommand& c) {
    engine::SceneObject* object = runner_.world().find(c.path);
    if (!object) fail("tap: no active object at \"" + c.path + "\"");
    engine::Button* button = object->getComponent<engine::Button>();
    if (!button) fail("tap: the object at \"" + c.path + "\" has no Button");
    runner_.world().guarded(*button, "click", [&] { button->click(); });
  }
  void apply(const ScreenshotCommand& c) {
    engine::DrawnFrame frame;
    std::string missing;
    const DesktopBackEnd* desktop = desktopBackEnd(missing);
    if (!desktop) fail("screenshot: " + missing);
    if (!desktop->screenshot(runner_.world(), c.file, &frame))
      fail("screenshot: cannot write \"" + c.file + "\"");
    nlohmann::json texts = nlohmann::json::array(), sprites = nlohmann::json::array(),
                   images = nlohmann::json::array();
    for (const engine::DrawnPicture& p : frame.pictures)
      if (p.kind == engine::DrawnPicture::Kind::Sprite)
        sprites.push_back({{"path", p.path}, {"box", {p.x, p.y, p.width, p.height}}, {"order", p.order}});
      else
        images.push_back({{"path", p.path},
                          {"box", {p.x, p.y, p.width, p.height}},
                          {"alpha", p.alpha},
                          {"button", p.button},
                          {"order", p.order}});
    for (const engine::DrawnText& t : frame.texts) {
      const auto colour = [](engine::Color k) { return nlohmann::json::array({k.r, k.g, k.b, k.a}); };
      texts.push_back({{"path", t.path},
                       {"text", t.text},
                       {"box", {t.x, t.y, t.width, t.height}},
                       {"color", colour(t.color)},
                       {"outline", t.outline},
                       {"outlineColor", colour(t.outlineColor)},
                       {"covered", t.covered},
                       {"order", t.order}});
    }
    trace_->emit(
        "screenshot",
        {{"file", c.file}, {"line", line_}, {"texts", texts}, {"images", images}, {"sprites", sprites}});
  }
  void apply(const WaitCommand& c) {
    for (int i = 0; i < c.frames; ++i) {
      runner_.step();
      poll();
    }
  }
  void apply(const StateCommand& c) {
    nlohmann::json fields = c.path ? objectState(runner_.world(), *c.path) : gameState(runner_.world());
    fields["line"] = line_;
    trace_->emit("state", fields);
  }
  void apply(const ExpectCommand& c) {
    if (const CheckOutcome outcome = look(c.check); !outcome.met) failed(c.check, outcome.actual);
  }
  void apply(const WaitUntilCommand& c) {
    for (int frames = 0;; ++frames) {
      const CheckOutcome outcome = look(c.check);
      if (outcome.met) return;
      if (frames == c.timeoutFrames) {
        failed(c.check, fmt::format("{} after {} frames", outcome.actual, frames));
        return;
      }
      runner_.step();
      poll();
    }
  }

  engine::HeadlessRunner& runner_;
  TraceWriter* trace_;
  std::ostream& err_;
  // Neither pointer owns its text: both refer to the Script given to run(), which must outlive the
  // call.
  const std::string* file_ = nullptr;
  const std::string* command_ = nullptr;
  int line_ = 0;
  int failures_ = 0;
};

}  // namespace

int runHeadless(const HeadlessOptions& o, std::ostream& out, std::ostream& err) {
  // Everything the user gave is checked before the world is made.
  std::optional<Script> script;
  if (o.script) {
    try {
      script = loadScript(*o.script);
    } catch (const ScriptError& e) {
      err << "mishap: " << e.what() << '\n';
      return kExitBadInput;
    }
  }
  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (o.trace) {
    if (*o.trace == "-") {
      traceOut = &out;
    } else {
      if (const std::string refused = engine::notAnOutputFile(*o.trace); !refused.empty()) {
        err << "mishap: --trace: cannot write " << *o.trace << ": it " << refused << '\n';
        return kExitBadInput;
      }
      traceFile.open(*o.trace, std::ios::binary | std::ios::trunc);
      if (!traceFile) {
        err << "mishap: --trace: cannot write " << *o.trace << '\n';
        return kExitBadInput;
      }
      traceOut = &traceFile;
    }
  }
  if (o.screenshot) {
    if (const std::string refused = engine::notAnOutputFile(*o.screenshot); !refused.empty()) {
      err << "mishap: --screenshot: cannot write " << *o.screenshot << ": it " << refused << '\n';
      return kExitBadInput;
    }
  }
  std::ostream& report = traceOut == &out ? err : out;
  std::optional<engine::LocalDateTime> now;
  if (o.now) {
    try {
      now = parseNow(*o.now);
    } catch (const std::invalid_argument& e) {
      err << "mishap: --now: " << e.what() << '\n';
      return kExitBadInput;
    }
  }
  // A data folder the user names must keep what the run stores; without one the run plays on in memory.
  const bool dataDirGiven = o.dataDir && !o.dataDir->empty();
  if (dataDirGiven) {
    try {
      engine::ensureWritableFolder(*o.dataDir);
    } catch (const std::runtime_error& e) {
      err << "mishap: --data-dir: " << e.what() << '\n';
      return kExitBadInput;
    }
  }

  engine::WorldOptions options;
  options.resourcesRoot = o.resources;
  // The demo, and a run given preferences of its own, leave the player's data alone unless told where to
  // keep theirs; the maker's test play keeps nothing at all.
  if (!o.authoredFile && (o.dataDir || (!o.demo && o.prefs.empty())))
    options.dataFolder = engine::resolveDataFolder(o.dataDir);
  const std::uint64_t seed = o.seed ? *o.seed : std::random_device{}();
  options.seed = seed;
  options.logToStderr = o.logToStderr;
  engine::HeadlessRunner runner(std::move(options));
  game::registerGameTypes(runner.world().registry());
  // The demo tells each level's error on its line and plays on to the next level, which the screen would
  // stop.
  if (!o.demo) game::DamagedFilesScreen::install(runner.world());
  if (o.dev) game::DevPanel::enableFor(runner.world());
  runner.world().input().setHandheld(o.handheld);
  if (dataDirGiven && !runner.world().prefs().persistent()) {
    err << "mishap: --data-dir: cannot keep the preferences in " << runner.world().prefs().file().string()
        << " (the log above says why)\n";
    return kExitBadInput;
  }

  // A first scene named by the user that leads to no layout is theirs to fix; a broken layout, or a missing
  // start scene of the game's own, the game's.
  try {
    engine::Resources::checkPath(o.scene);
    runner.world().resources().load<engine::Prototype>("Scenes/" + o.scene);
  } catch (const engine::ResourceError& e) {
    if (!o.sceneGiven && o.scene == HeadlessOptions::kStartScene) {
      // The game's own start scene is missing: the resources are broken, not the command line.
      err << "mishap: cannot load the start scene: " << e.what() << '\n';
      return kExitFailure;
    }
    err << "mishap: --scene: cannot load the scene \"" << o.scene << "\": " << e.what() << '\n';
    return kExitBadInput;
  } catch (const std::exception& e) {
    err << "mishap: the scene \"" << o.scene << "\": " << e.what() << '\n';
    return kExitFailure;
  }

  // A script's checks and `state` lines need the trace even when it is written nowhere.
  std::unique_ptr<TraceWriter> trace;
  if (traceOut || script) {
    trace = std::make_unique<TraceWriter>(traceOut);
    if (script && script->checksTrace()) trace->keepHistory();
    trace->attach(runner.world());
    nlohmann::json started = {{"scene", o.scene},
                              {"seed", seed},
                              {"resources", o.resources},
                              {"mode", o.demo   ? "demo"
                                       : script ? "script"
                                                : "frames"}};
    if (o.now) started["now"] = *o.now;
    trace->emit("run_started", started);
  }
  // The run proper. The trace's lines are checked as they go: one that cannot be written (a full disk)
  // stops the run where it stands.
  const auto play = [&]() -> int {
    applyStartSettings(runner.world(), o.prefs, now);
    tellWhenProgressIsNotKept(runner.world());
    const auto poll = [&] {
      if (trace) trace->poll();
    };

    if (o.demo) {
      DemoHooks hooks;
      hooks.afterFrame = poll;
      std::uint64_t played = 0;
      bool allWon = true;
      hooks.onLevel = [&](const LevelOutcome& level) {
        ++played;
        allWon = allWon && level.won;
        report << level.text() << std::endl;  // line by line, for a reader that follows along
        if (trace)
          trace->emit(
              "demo_level",
              {{"level", level.level}, {"won", level.won}, {"reward", level.reward}, {"note", level.note}});
      };
      DemoPlan plan;
      plan.levels = o.demoLevels;
      plan.fromStoredLevel = o.demoContinue;
      plan.keepOutcomes = false;  // told line by line; a soak of many levels keeps nothing of them
      runDemo(runner, o.scene, hooks, plan);
      allWon = allWon && played > 0;
      if (played == 0) report << "the demo found no levels to play\n";
      if (trace) trace->emit("run_ended", {{"frames", runner.world().clock().frameCount()}});
      return allWon ? kExitOk : kExitFailure;
    }

    runner.world().loadScene(o.scene);
    runner.step();
    poll();
    if (o.authoredFile) {
      try {
        game::AuthoringView::open(runner.world(), *o.authoredFile);
      } catch (const std::exception& e) {
        err << "mishap: maker: " << e.what() << '\n';
        return kExitBadInput;
      }
    }
    int failedChecks = 0;
    if (script) {
      try {
        failedChecks = ScriptRun(runner, *trace, err).run(*script);
      } catch (const ScriptError& e) {
        err << "mishap: " << e.what() << '\n';
        return kExitBadInput;
      }
    } else {
      for (int i = 1; i < o.frames; ++i) {
        runner.step();
        poll();
      }
    }
    runner.log().info("ran {} frames headless in the scene \"{}\"", runner.world().clock().frameCount(),
                      runner.world().sceneName());
    if (o.screenshot) {
      // The last frame as the window would show it, drawn by the software renderer at the reference size.
      std::string missing;
      const DesktopBackEnd* desktop = desktopBackEnd(missing);
      if (!desktop) {
        err << "mishap: --screenshot: " << missing << '\n';
        return kExitFailure;
      }
      if (!desktop->screenshot(runner.world(), *o.screenshot, nullptr)) {
        err << "mishap: --screenshot: cannot write " << *o.screenshot << '\n';
        return kExitBadInput;
      }
    }
    if (trace) trace->emit("run_ended", {{"frames", runner.world().clock().frameCount()}});
    if (failedChecks > 0) {
      err << "mishap: " << *o.script << ": " << failedChecks
          << (failedChecks == 1 ? " expectation failed\n" : " expectations failed\n");
    }
    // The game logs an error that escapes it and plays on (a level that did not start leaves a dead screen):
    // the run did not go through, whatever the script's checks said.
    if (const std::size_t failures = runner.world().failures(); failures > 0) {
      err << "mishap: the game failed: " << runner.world().firstFailure();
      if (failures > 1) err << " (and " << failures - 1 << " more errors)";
      err << '\n';
      return kExitFailure;
    }
    if (failedChecks > 0) return kExitExpectFailed;
    return kExitOk;
  };
  int code = kExitOk;
  try {
    code = play();
  } catch (const TraceWriter::WriteError&) {
    // Told below, with the file.
  }
  if (trace) {
    std::string problem = trace->failed() ? trace->failure() : "";
    if (traceFile.is_open()) {
      traceFile.close();  // writes what is still buffered, which may fail too
      if (!traceFile && problem.empty()) problem = "it could not be closed";
    }
    if (!problem.empty()) {
      if (traceOut == &out) {
        err << "mishap: --trace: cannot write the standard output: " << problem << '\n';
      } else {
        engine::removePartialFile(*o.trace);
        err << "mishap: --trace: cannot write " << *o.trace << ": " << problem
            << " (nothing of it was kept)\n";
      }
      return kExitBadInput;
    }
  }
  return code;
}

}  // namespace app
