#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class SettingsUI;

// The boot of the start scene: records the launch times, starts the publisher's SDK, asks the play scene to
// open on its start panel, and loads it.
class Prepare : public engine::Component {
 public:
  // Records the first launch's time, once.
  void FirstLoginMark();
  // Records this launch's time.
  void LoginMark();

 protected:
  void onStart() override;
};

// The start panel's two controls: start the game, open the settings.
class PrepareUI : public engine::Component {
 public:
  engine::Handle<SettingsUI> settings;

  void StartGame();
  void ShowSetting();

  static void describe(engine::TypeBuilder<PrepareUI>& t);
};

}  // namespace game
