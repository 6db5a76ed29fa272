#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_builder.h"

template <>
struct engine::EnumNames<engine::TextAlign> {
  static constexpr std::array<std::pair<std::string_view, engine::TextAlign>, 3> entries{
      {{"Left", engine::TextAlign::Left},
       {"Center", engine::TextAlign::Center},
       {"Right", engine::TextAlign::Right}}};
};

namespace engine {
namespace {

// The automatic outline: about a fifteenth of the letters' height, never so thin that it vanishes in the
// anti-aliasing nor so thick that it clogs large titles.
constexpr float kOutlinePerFontSize = 1.0f / 15;
constexpr float kMinOutline = 3, kMaxOutline = 8;
// The automatic colours: the game art's darkest ink, and a near white.
constexpr Color kDarkEdge = {0.07f, 0.08f, 0.13f, 1};
constexpr Color kLightEdge = {0.97f, 0.97f, 0.95f, 1};

float linear(float channel) {
  const float c = std::clamp(channel, 0.0f, 1.0f);
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relativeLuminance(Color c) {
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(Color a, Color b) {
  const float la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float Text::outlineWidth() const {
  if (outline >= 0) return outline;
  if (!(outline < 0)) return 0;  // NaN: none
  return std::clamp(fontSize * kOutlinePerFontSize, kMinOutline, kMaxOutline);
}

Color Text::outlineColour() const {
  if (outlineColor.a > 0) return outlineColor;
  return contrastRatio(color, kDarkEdge) >= contrastRatio(color, kLightEdge) ? kDarkEdge : kLightEdge;
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("align", &Text::align)
      .field("outline", &Text::outline)
      .field("outlineColor", &Text::outlineColor);
}

}  // namespace engine
