#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// A line (or lines) of text in a widget's rectangle, drawn with the UI font. Every text carries an outline
// by default, so that it reads over whatever lies behind it (a bright sky, a busy scene, a coloured button):
// a dark edge round light text, a light one round dark text.
class Text : public Component {
 public:
  static constexpr float kAutoOutline = -1;

  std::string text;     // UTF-8
  float fontSize = 48;  // reference pixels
  Color color = {1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  // Width of the outline in reference pixels; 0 draws none, kAutoOutline (the default) one in proportion to
  // the font size.
  float outline = kAutoOutline;
  // Its colour, drawn opaque; one with alpha 0 (the default) picks one that stands apart from `color`.
  Color outlineColor = {0, 0, 0, 0};

  // The outline as drawn, in reference pixels.
  float outlineWidth() const;
  Color outlineColour() const;

  static void describe(TypeBuilder<Text>& t);
};

// Relative luminance of a colour (0 black to 1 white) and the contrast ratio of two (1 to 21), as readability
// guidelines define them.
float relativeLuminance(Color c);
float contrastRatio(Color a, Color b);

}  // namespace engine
