#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// One background layer of a puzzle scene. Added by the scene builder to the root of a layer's copy; the layer
// hides at once and is shown again (with or without a fade) when the scene needs it. Fades run in real time,
// so they finish while the game is paused.
class Background : public engine::Component {
 public:
  // The layer's sprites: on its root and its active descendants when the component was added, root first.
  std::vector<engine::Handle<engine::SpriteRenderer>> srds;

  static constexpr float kFadeSeconds = 0.5f;

  void ShowBg(bool isAlphe);
  void HideBg(bool isAlphe);

 protected:
  void onCreate() override;

 private:
  engine::Routine ShowBg_(bool counted);  // counted: its flash had its turn already
  engine::Routine HideBg_();
  void tint(float alpha);
};

}  // namespace game
