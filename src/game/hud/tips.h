#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class CanvasGroup;
class Image;
struct Sprite;
class Text;
}  // namespace engine

namespace game {

// The hint picture panel of the play HUD: one picture that fades in when shown, with the weather it shows in
// words under it (so that the hint is not told by the picture alone). Fades run in real time, so
// they finish while the game is paused. A fade is never stopped; a later one runs beside it.
class Tips : public engine::Component {
 public:
  engine::Handle<engine::Image> Icon;  // set in the layout
  engine::Handle<engine::Text>
      Word;  // optional: the weather's word, from the picture "Sprite/weather_<Name>"
  engine::Handle<engine::CanvasGroup> group;  // the panel's own group, taken by Init

  // Takes the group and leaves the panel switched off at alpha 0.
  void Init();
  void Show(std::shared_ptr<const engine::Sprite> sprite);
  void Hide();
  // Moves the alpha by 1 over `time` real seconds, upwards when it starts at 0 and downwards otherwise,
  // then sets endAlpha.
  engine::Routine alpha(float startAlpha, float endAlpha, float time);

  static void describe(engine::TypeBuilder<Tips>& t);
};

}  // namespace game
