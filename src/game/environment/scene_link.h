#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

// A button's way to another scene: Load() loads `scene` at the end of the frame.
class SceneLink : public engine::Component {
 public:
  std::string scene;

  void Load();

  static void describe(engine::TypeBuilder<SceneLink>& t);
};

}  // namespace game
