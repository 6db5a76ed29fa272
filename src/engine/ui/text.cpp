#include "engine/ui/text.h"

#include "engine/core/type_builder.h"

template <>
struct engine::EnumNames<engine::TextAlign> {
  static constexpr std::array<std::pair<std::string_view, engine::TextAlign>, 3> entries{
      {{"Left", engine::TextAlign::Left},
       {"Center", engine::TextAlign::Center},
       {"Right", engine::TextAlign::Right}}};
};

namespace engine {

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("align", &Text::align);
}

}  // namespace engine
