#pragma once

#include "engine/core/component.h"
#include "game/audio/audio_manager.h"

namespace game {

// What the screen shows, as far as the music cares.
enum class MusicScreen { None, Menu, Play, Success, Fail };

// Chooses the music from what the screen shows, on the audio manager's object, so it lives across scene
// loads: the menu loop on the start panel and on every screen without a level (the shop, the panels over the
// play screen before play), the play loop while the play panel is up, and on a result the music fades out
// under the success or fail stinger. The level maker's authoring has no music. A screen must hold for a few
// frames before the music changes, so that a reload, which passes through several screens in its first
// frame, plays no scraps of the other loop. A paused game holds the music, as it holds every sound.
class MusicDirector : public engine::Component {
 public:
  ClipRef menuMusic, playMusic, successSting, failSting;  // set in the template

  static constexpr int kSteadyFrames = 3;

  // The screen the game shows now, as the flow above reports it; before the flow registered its report (no
  // level was ever set up), the menu.
  MusicScreen screen() const;
  using ScreenReport = MusicScreen (*)();
  static void registerScreenReport(ScreenReport report);
  MusicScreen playing() const { return playing_; }

  static void describe(engine::TypeBuilder<MusicDirector>& t);

 protected:
  void lateUpdate() override;

 private:
  void enter(AudioManager& audio, MusicScreen screen);

  MusicScreen playing_ = MusicScreen::None;
  MusicScreen seen_ = MusicScreen::None;
  int seenFrames_ = 0;
};

}  // namespace game
