/*
 * Shows the hint picture with its word and fades the whole panel through the alpha of its canvas
 * group. Init comes first, as it fetches that group. Show fills the panel, switches it on and
 * starts a fade in; Hide only fades, so afterwards the object is still active at alpha 0.
 */
#include "game/hud/tips.h"

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void Tips::Init() {
  group = object().getComponent<engine::CanvasGroup>();
  object().setActive(false);
  group->alpha = 0;
}

namespace {
// "Sprite/weather_Rain" -> "RAIN"; "" for a picture of no weather.
std::string weatherWord(const engine::Sprite* sprite) {
  static constexpr std::string_view kPrefix = "weather_";
  if (!sprite) return {};
  // The last match counts, so a folder named with the same prefix earlier in the path is ignored.
  const std::size_t at = sprite->path.rfind(kPrefix);
  if (at == std::string::npos) return {};
  std::string word = sprite->path.substr(at + kPrefix.size());
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF.
  for (char& c : word)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}
}  // namespace

void Tips::Show(std::shared_ptr<const engine::Sprite> sprite) {
  // The word is taken before the move below empties the pointer.
  if (engine::Text* word = Word.get()) word->text = weatherWord(sprite.get());
  Icon->sprite = std::move(sprite);
  object().setActive(true);
  startRoutine(alpha(0, 1, 1));
}

void Tips::Hide() {
  startRoutine(alpha(1, 0, 1));
}

engine::Routine Tips::alpha(float startAlpha, float endAlpha, float time) {
  float timer = 0;
  const float duration = time;
  group->alpha = startAlpha;
  // The direction comes from the start alone: endAlpha only gives the final value.
  const float symbol = startAlpha == 0 ? 1.0f : -1.0f;
  // From 1 over 1 second, a timer of 0.25 gives 1 - 0.25 = 0.75. A time of 0 skips the loop, and
  // so the division, and sets endAlpha at once.
  while (timer < duration) {
    timer += world().clock().unscaledDeltaTime();
    // The last step may overshoot; the group holds 0 to 1.
    group->alpha = engine::clamp01(startAlpha + symbol * timer / duration);
    co_await engine::endOfFrame();
  }
  group->alpha = endAlpha;
}

void Tips::describe(engine::TypeBuilder<Tips>& t) {
  t.field("Icon", &Tips::Icon)
      .field("Word", &Tips::Word)
      .field("group", &Tips::group)
      .operation("Init", &Tips::Init)
      .operation("Hide", &Tips::Hide);
}

}  // namespace game
