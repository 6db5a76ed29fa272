#include "app/demo.h"

#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/registry.h"
#include "engine/io/preference_store.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "game/data/data_center.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/flow/result_ui.h"
#include "game/hud/play_ui.h"
#include "game/puzzle/btn_control.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/item_attribute.h"
#include "game/puzzle/items_control.h"

namespace app {

std::string LevelOutcome::text() const {
  if (won) return fmt::format("level {}: won, reward {}", level, reward);
  return fmt::format("level {}: lost ({})", level, note);
}

namespace {

using game::GameManager;

constexpr int kSceneFrames = 600;   // for a level's play scene to come up
constexpr int kDragSteps = 12;      // pointer moves between the press and the release
constexpr float kResultMargin = 4;  // seconds beyond the event's delay and the panel's second

class Demo {
 public:
  Demo(engine::HeadlessRunner& runner, const DemoHooks& hooks) : runner_(runner), hooks_(hooks) {}

  std::vector<LevelOutcome> run(const std::string& firstScene, const DemoPlan& plan) {
    std::vector<LevelOutcome> outcomes;
    if (!plan.fromStoredLevel) world().prefs().setInt(game::G::LEVEL, 1);
    std::uint64_t logMark = world().log().written();  // what the log says from here on is this level's
    world().loadScene(firstScene);
    engine::Handle<GameManager> previous;
    for (int played = 0;; ++played) {
      GameManager* manager = waitForLevel(previous);
      if (!manager) {
        const int level = world().prefs().getInt(game::G::LEVEL, 1);  // the level the game would play
        const LevelOutcome outcome = explained({level, false, 0, "the play scene did not come up"}, logMark);
        if (plan.keepOutcomes) outcomes.push_back(outcome);
        if (hooks_.onLevel) hooks_.onLevel(outcome);
        break;
      }
      const int levels = plan.levels ? *plan.levels : levelCount();
      if (played >= levels) break;
      const std::uint64_t missedBefore = engine::AnimationSystem::of(world()).missedParameters();
      LevelOutcome outcome = explained(play(*manager, manager->curLevel), logMark);
      // An action that named no parameter played nothing: the level looks won but its accident never showed.
      if (const auto& animation = engine::AnimationSystem::of(world());
          outcome.won && animation.missedParameters() != missedBefore)
        outcome = lost(outcome, animation.lastMissedParameter());
      logMark = world().log().written();
      if (plan.keepOutcomes) outcomes.push_back(outcome);
      if (hooks_.onLevel) hooks_.onLevel(outcome);
      if (played + 1 == levels) break;
      previous = manager;  // a handle: the next level's manager may take the same address
      goOn(outcome);
    }
    return outcomes;
  }

 private:
  engine::World& world() { return runner_.world(); }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      runner_.step();
      if (hooks_.afterFrame) hooks_.afterFrame();
    }
  }
  bool stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      step();
      if (condition()) return true;
    }
    return false;
  }
  static int frames(float seconds) {
    return static_cast<int>(seconds / engine::HeadlessRunner::kFrameSeconds) + 1;
  }

  // A game manager other than the previous level's that has begun its level.
  GameManager* waitForLevel(const engine::Handle<GameManager>& previous) {
    const auto ready = [&] {
      GameManager* m = GameManager::instance.get();
      return m && m != previous.get() && m->userInput && game::GameScene::instance;
    };
    if (!ready() && !stepUntil(ready, kSceneFrames)) return nullptr;
    step(2);  // the level's buttons take their listeners at their first frame
    return GameManager::instance.get();
  }

  int levelCount() {
    const auto& gd = game::G::dc(world()).gd;
    return gd ? static_cast<int>(gd->levels.size()) : 0;
  }

  // The start panel's control that begins play, or nullptr.
  static engine::Button* startButton(engine::SceneObject& panel) {
    for (engine::Button* button : panel.getComponentsInChildren<engine::Button>())
      for (const engine::ButtonCall& call : button->onClick)
        if (call.operation && call.operation->name == "ActivateUI") return button;
    return nullptr;
  }

  void click(engine::Button& button) {
    world().guarded(button, "click", [&] { button.click(); });
  }

  // The screen pixel of a world position, through the main camera.
  std::optional<engine::Vec2> screen(engine::Vec3 at) {
    const engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return std::nullopt;
    return camera->worldToScreen(at);
  }

  LevelOutcome play(GameManager& manager, int level) {
    LevelOutcome outcome{level, false, 0, ""};
    engine::Handle<GameManager> gm = &manager;
    game::PlayUI* hud = manager.playUI.get();
    if (engine::SceneObject* panel = hud ? hud->preparePanel.get() : nullptr;
        panel && panel->activeInHierarchy()) {
      if (engine::Button* start = startButton(*panel))
        click(*start);
      else
        manager.ActivateUI();
      step(2);
    }
    const engine::Handle<game::GameScene> scene = game::GameScene::instance;
    if (!gm || !scene) return lost(outcome, "the level ended before it began");
    const game::SceneData& data = scene->curData;
    const game::Answer& answer = data.answer;
    if (answer.eventPointIndex < 0 || answer.eventPointIndex >= static_cast<int>(data.eventPoints.size()))
      return lost(outcome, fmt::format("the answer names event point {}, but scene {} has {}",
                                       answer.eventPointIndex, data.id, data.eventPoints.size()));
    const game::EventPoint& point = data.eventPoints[static_cast<std::size_t>(answer.eventPointIndex)];
    if (answer.eventIndex < 0 || answer.eventIndex >= static_cast<int>(point.tiggerEvents.size()))
      return lost(outcome, fmt::format("the answer names event {} of event point {}, which has {}",
                                       answer.eventIndex, answer.eventPointIndex, point.tiggerEvents.size()));
    const game::TiggerEvent event = point.tiggerEvents[static_cast<std::size_t>(answer.eventIndex)];
    const engine::Vec3 target = point.pos;

    if (scene->LvType == game::ItemType::Cloud) {
      choose(manager, event.attribute);
      step();
    }
    if (!gm || !scene) return lost(outcome, "the level ended while choosing the weather");
    if (scene->IsDragTiggerEvent) {
      if (const auto note = drag(*scene, target)) return lost(outcome, *note);
    }

    const float wait = event.resultDelay + 1 + kResultMargin;
    const auto shown = [&] {
      const game::ResultUI* result = gm ? gm->resultUI.get() : nullptr;
      return result && result->object().activeInHierarchy();
    };
    if (!stepUntil(shown, frames(wait))) return lost(outcome, fmt::format("no result within {:g} s", wait));
    game::ResultUI& result = *gm->resultUI;
    if (!result.successPanel || !result.successPanel->activeSelf()) return lost(outcome, "the fail panel");
    outcome.won = true;
    outcome.reward = result.rewardCash;
    return outcome;
  }

  // A lost level whose play logged an error is told by the first one: it is the cause (a level that did not
  // start, a failed callback), where the demo itself only sees what came of it.
  LevelOutcome explained(LevelOutcome outcome, std::uint64_t logMark) const {
    if (outcome.won) return outcome;
    if (const engine::LogEntry* error = runner_.world().log().firstSince(logMark, engine::LogLevel::Error))
      outcome.note = error->text;
    return outcome;
  }

  static LevelOutcome lost(LevelOutcome outcome, std::string note) {
    outcome.won = false;
    outcome.note = std::move(note);
    return outcome;
  }

  // The attribute button of that weather, or the handler all of them call when the level shows none.
  void choose(GameManager& manager, game::AttributeType attribute) {
    engine::SceneObject* parent = manager.playUI ? manager.playUI->chooseBtnParent.get() : nullptr;
    if (parent && parent->activeInHierarchy())
      for (game::BtnControl* control : parent->getComponentsInChildren<game::BtnControl>())
        if (control->type == attribute)
          if (engine::Button* button = control->object().getComponent<engine::Button>()) {
            click(*button);
            return;
          }
    manager.ItemAttributeBtnOnClick(attribute);
  }

  // Presses on the main item, moves to the target in steps and releases there; a note when it cannot.
  std::optional<std::string> drag(game::GameScene& scene, engine::Vec3 target) {
    game::ItemAttribute* item = scene.itemAtt.get();
    if (!item) return "the scene has no control item to drag";
    const engine::Vec3 from = item->object().position();
    const auto start = screen(from);
    const auto end = screen({target.x, target.y, from.z});
    if (!start || !end) return "the scene has no main camera";
    runner_.mouseDown(*start);
    step();
    for (int i = 1; i <= kDragSteps; ++i) {
      const float t = static_cast<float>(i) / kDragSteps;
      runner_.mouseMove(*start + (*end - *start) * t);
      step();
    }
    runner_.mouseUp(*end);
    step();
    return std::nullopt;
  }

  // To the next level: by the success panel's control when the level was won, else as its retry would
  // (without replaying the same level).
  void goOn(const LevelOutcome& outcome) {
    GameManager* manager = GameManager::instance.get();
    if (!manager) return;
    if (outcome.won && manager->resultUI && manager->resultUI->nextlevelbtn) {
      click(*manager->resultUI->nextlevelbtn);
      return;
    }
    manager->NextLevel();
  }

  engine::HeadlessRunner& runner_;
  const DemoHooks& hooks_;
};

}  // namespace

std::vector<LevelOutcome> runDemo(engine::HeadlessRunner& runner, const std::string& firstScene,
                                  const DemoHooks& hooks, const DemoPlan& plan) {
  return Demo(runner, hooks).run(firstScene, plan);
}

}  // namespace app
