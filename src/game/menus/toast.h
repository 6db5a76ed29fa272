#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

// The screen's toast widget: fades in, holds a message, fades out and hides its object again. Fades and hold
// count scaled time, so a toast waits while the game is paused. It shows where the layout put it unless a
// button of its canvas lies there; then at the nearest place up or down the screen that is clear of them.
class Toast : public engine::Component {
 public:
  static constexpr float kMinFade = 0.1f;
  static constexpr float kMaxFade = 1.0f;

  float fadeDuration = 0.2f;  // seconds of the fade in and of the fade out, 0.1 to 1
  engine::Handle<engine::CanvasGroup> cg;
  engine::Handle<engine::Text> toastText;

  // Activates the widget and starts a show sequence on it. Earlier sequences are neither stopped nor queued.
  void ShowToast(const std::string& text, float duration);
  // Hides the widget at once, ending every sequence on it.
  void Hide();
  // Fade in, hold for duration seconds, fade out, then restore the label's colour and hide.
  engine::Routine showToastCOR(std::string text, float duration);
  // Moves the group's alpha from 0 to 1 (or 1 to 0) over duration seconds.
  engine::Routine fadeInAndOut(bool fadeIn, float duration);

  static constexpr float kButtonGap = 12;   // reference pixels kept between the toast and a button
  static constexpr float kSearchStep = 10;  // reference pixels between the places tried

  static void describe(engine::TypeBuilder<Toast>& t);

 protected:
  void onCreate() override;

 private:
  void placeClearOfButtons();

  std::optional<engine::Vec3> home_;  // the layout's place
};

}  // namespace game
