#include "game/flow/pause_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/io/preference_store.h"
#include "engine/io/trace.h"
#include "engine/ui/keyboard_focus.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/flow/game_manager.h"
#include "game/hud/play_ui.h"
#include "game/menus/settings_ui.h"
#include "game/puzzle/play_host.h"
#include "game/singleton.h"

namespace game {

engine::Handle<PauseUI> PauseUI::instance;

bool PauseUI::GamePaused(engine::World& world) {
  return PlayHost::paused(world);
}

void PauseUI::onCreate() {
  claimInstance(instance, *this);
}

void PauseUI::onDestroy() {
  // The scene goes while paused (a load of another scene): the next one must not start frozen.
  if (isPaused()) world().clock().setTimeScale(scaleBefore_);
}

bool PauseUI::CanPause() const {
  const GameManager* gm = GameManager::instance.get();
  if (!gm || gm->isMakeScene || !gm->playUI) return false;
  const engine::SceneObject* play = gm->playUI->playPanel.get();
  return play && play->activeInHierarchy();
}

bool PauseUI::settingsOpen() const {
  const SettingsUI* s = settingsUI.get();
  return s && s->object().activeInHierarchy();
}

void PauseUI::hold(By by) {
  if (!isPaused()) {
    scaleBefore_ = world().clock().timeScale();
    world().clock().setTimeScale(0);
    engine::Trace::emit(world(), "game_paused", {{"by", by == By::Player ? "player" : "settings"}});  // trace
  }
  paused_ = by;
}

void PauseUI::Pause() {
  if (paused_ == By::Player || !CanPause()) return;
  hold(By::Player);
  if (bgMask) bgMask->setActive(true);
  if (panel && !settingsOpen()) panel->setActive(true);
  settingsFromPanel_ = settingsOpen();
}

void PauseUI::PauseForSettings() {
  if (isPaused() || !CanPause()) return;
  hold(By::Settings);
}

void PauseUI::Resume() {
  if (!isPaused()) return;
  if (settingsOpen()) settingsUI->Hide();
  if (bgMask) bgMask->setActive(false);
  if (panel) panel->setActive(false);
  paused_ = By::Nothing;
  settingsFromPanel_ = false;
  world().clock().setTimeScale(scaleBefore_);
  engine::Trace::emit(world(), "game_resumed", nlohmann::json::object());  // trace
}

void PauseUI::tapSound() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
}

void PauseUI::OpenSettings() {
  if (paused_ != By::Player || !settingsUI) return;
  tapSound();
  if (panel) panel->setActive(false);
  if (bgMask) bgMask->setActive(false);  // the settings bring their own backdrop
  settingsFromPanel_ = true;
  settingsUI->Show();
}

void PauseUI::BackToMenu() {
  Resume();
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  world().prefs().setInt(G::LOAD_START_UI, G::LOAD_YES);
  gm->ReloadLevel();
}

void PauseUI::Toggle() {
  if (settingsOpen() && isPaused()) {
    settingsUI->Hide();  // the next frame resumes, or brings the panel back
  } else if (isPaused()) {
    Resume();
  } else {
    Pause();
  }
}

void PauseUI::update() {
  const engine::Input& input = world().input();
  // The settings were closed: back to the panel they came from, or on with the level.
  if (isPaused() && !settingsOpen()) {
    if (paused_ == By::Settings) {
      Resume();
    } else if (settingsFromPanel_) {
      settingsFromPanel_ = false;
      if (bgMask) bgMask->setActive(true);
      if (panel) panel->setActive(true);
    }
  }
  if (input.keyDown(engine::Key::Escape) && !engine::KeyboardFocus::of(world()).taken(engine::Key::Escape)) {
    // Settings opened from the start panel close too; over a level Escape pauses and resumes. Either way the
    // key is used up, so the keyboard focus does not press a back button behind the panel as well.
    if (settingsOpen() && !isPaused()) {
      settingsUI->Hide();
      engine::KeyboardFocus::of(world()).take(engine::Key::Escape);
    } else if (isPaused() || CanPause()) {
      Toggle();
      engine::KeyboardFocus::of(world()).take(engine::Key::Escape);
    }
  }
  // Switching away pauses; coming back leaves the panel up, for the player to resume.
  if (input.focusLost()) {
    if (paused_ == By::Settings)
      paused_ = By::Player;  // closing the settings now comes back to the panel
    else
      Pause();
    if (paused_ == By::Player && settingsOpen()) settingsFromPanel_ = true;
  }
}

void PauseUI::describe(engine::TypeBuilder<PauseUI>& t) {
  t.field("bgMask", &PauseUI::bgMask)
      .field("panel", &PauseUI::panel)
      .field("settingsUI", &PauseUI::settingsUI)
      .operation("Pause", &PauseUI::Pause)
      .operation("Resume", &PauseUI::Resume)
      .operation("OpenSettings", &PauseUI::OpenSettings)
      .operation("BackToMenu", &PauseUI::BackToMenu)
      .operation("Toggle", &PauseUI::Toggle);
}

}  // namespace game
