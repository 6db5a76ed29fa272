#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

class SettingsUI;

// Pauses a level in play: Escape, the window losing the focus, or the settings opened from the HUD. While
// paused the game's time scale is 0, so game time, delayed calls, routines, tweens, animations and sounds
// hold where they are, and the level takes no pointer input; the interface still runs in real time.
// Resuming puts the time scale back, and everything goes on exactly from where it stood.
//
// Paused by the player, the pause panel offers resume, settings and back to the menu. Paused by the settings
// opened from the HUD, no panel shows, and closing the settings resumes.
class PauseUI : public engine::Component {
 public:
  static engine::Handle<PauseUI> instance;

  // Set in the scene layout.
  engine::Handle<engine::SceneObject> bgMask;  // dims the level behind the panel
  engine::Handle<engine::SceneObject> panel;   // resume, settings, menu
  engine::Handle<SettingsUI> settingsUI;

  // Whether the game is paused: its time scale is 0.
  static bool GamePaused(engine::World& world);
  bool isPaused() const { return paused_ != By::Nothing; }
  // A level is in play: its play panel is up (not the start panel, not the level maker).
  bool CanPause() const;

  // The pause panel, over a level in play.
  void Pause();
  void Resume();
  // From the pause panel: the settings over it; closing them comes back to the panel.
  void OpenSettings();
  // From the pause panel: the level is left and the play scene opens again on its start panel. Nothing
  // stored changes: the level is the same one.
  void BackToMenu();
  // Paused for as long as the settings opened from the HUD stay open; no panel.
  void PauseForSettings();
  // Escape: closes the settings, resumes or pauses, by what is showing.
  void Toggle();

  static void describe(engine::TypeBuilder<PauseUI>& t);

 protected:
  void onCreate() override;
  void onDestroy() override;
  void update() override;

 private:
  enum class By { Nothing, Player, Settings };
  void hold(By by);
  bool settingsOpen() const;
  void tapSound();

  By paused_ = By::Nothing;
  bool settingsFromPanel_ = false;
  float scaleBefore_ = 1;
};

}  // namespace game
