#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// A line (or lines) of text in a widget's rectangle, drawn with the UI font.
class Text : public Component {
 public:
  std::string text;     // UTF-8
  float fontSize = 48;  // reference pixels
  Color color = {1, 1, 1, 1};
  TextAlign align = TextAlign::Center;

  static void describe(TypeBuilder<Text>& t);
};

}  // namespace engine
