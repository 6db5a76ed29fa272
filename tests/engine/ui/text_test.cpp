/*
 * Checks the width and colour of the outline that a Text reports for its letters, and the contrast
 * ratio by which the colour is judged. Text objects are made on their own here, without a world.
 */
#include "engine/ui/text.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Text;

TEST(TextOutline, GrowsWithTheFontWithinBoundsAndFollowsWhatTheLayoutSets) {
  struct Row {
    float fontSize, outline, drawn;
  };
  // The automatic width follows a fifteenth of the font size, kept within 3 to 8: 48 gives 3.2, 30
  // would give 2 and is raised to 3, 180 would give 12 and is cut to 8. A width that is set is
  // used as it is, and NAN counts as none.
  for (const Row row :
       {Row{48, Text::kAutoOutline, 3.2f}, Row{30, Text::kAutoOutline, 3}, Row{180, Text::kAutoOutline, 8},
        Row{90, Text::kAutoOutline, 6}, Row{48, 0, 0}, Row{48, 5, 5}, Row{48, NAN, 0}}) {
    SCOPED_TRACE(::testing::Message() << "font " << row.fontSize << ", outline " << row.outline);
    Text t;
    t.fontSize = row.fontSize;
    t.outline = row.outline;
    EXPECT_NEAR(t.outlineWidth(), row.drawn, 1e-4);
  }
}

TEST(TextOutline, ItsColourStandsApartFromTheLetters) {
  for (const Color letters : {Color{1, 1, 1, 1}, Color{1, 0.95f, 0.69f, 1}, Color{0.1f, 0.1f, 0.1f, 1},
                              Color{0.94f, 0.42f, 0.3f, 1}, Color{0.2f, 0.3f, 0.9f, 1}}) {
    Text t;
    t.color = letters;
    EXPECT_GE(engine::contrastRatio(letters, t.outlineColour()), 4.5f)
        << letters.r << " " << letters.g << " " << letters.b;
    EXPECT_EQ(t.outlineColour().a, 1);
  }
  // A colour that is set is taken unchanged, with no contrast asked of it.
  Text set;
  set.outlineColor = {1, 0, 0, 1};
  EXPECT_EQ(set.outlineColour(), (Color{1, 0, 0, 1}));
}

TEST(TextOutline, ContrastRatiosAreThoseOfTheReadabilityGuidelines) {
  EXPECT_NEAR(engine::contrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 1e-3);
  // Swapping the two colours must not change the ratio.
  EXPECT_NEAR(engine::contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-3);
  EXPECT_NEAR(engine::contrastRatio({1, 1, 1, 1}, {0.4627f, 0.4627f, 0.4627f, 1}), 4.54f, 0.01f);  // #767676
  EXPECT_NEAR(engine::contrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1, 1e-6);
}

}  // namespace
