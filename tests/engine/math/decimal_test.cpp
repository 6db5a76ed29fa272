/*
 * Runs a table of number texts, well formed and malformed, through engine::parseDecimal and
 * std::from_chars, as double and as float, and fails on a difference in value, end position or
 * error code.
 */
#include "engine/math/decimal.h"

#include <charconv>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

// The browser build reads numbers with parseDecimal; here it must agree with the standard library's
// std::from_chars on every text: the value, where it stops, and the error.
template <class T>
void expectSameAsFromChars(const std::string& text) {
  SCOPED_TRACE(text);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Both start at the same odd value, so when from_chars rejects a text and leaves want alone, got
  // must still be -7 too.
  T want = -7, got = -7;
  const auto expected = std::from_chars(first, last, want);
  const auto actual = engine::parseDecimal(first, last, got);
  EXPECT_EQ(actual.ec, expected.ec);
  EXPECT_EQ(actual.ptr - first, expected.ptr - first);
  // NaN is unequal to itself, so EXPECT_EQ would fail on a right answer.
  if (std::isnan(want))
    EXPECT_TRUE(std::isnan(got));
  else
    EXPECT_EQ(got, want);
}

TEST(DecimalTest, ReadsNumbersAsFromCharsDoes) {
  const std::string texts[] = {
      "0",        "-0",
      "12",       "12.5px",
      "-3.25",    ".5",
      "5.",       "1e3",
      "1E-2",     "2e",
      "2e+",      "2e+x",
      "7.5e-1,",  "+1",
      " 1",       "-",
      ".",        "-.e1",
      "",         "abc",
      "0x1A",     "inf",
      "-INF",     "Infinity",
      "infinit",  "nan",
      "NaN(1_a)", "nan(",
      "1e400",    "-1e400",
      "1e-400",   "1,2",
      "0.1 0.2",  "1.5.2",
      "00012",    "3.4e38",
      "3.5e38",   "123456789012345678901234567890",
      "0.000001", "1e-30",
      "1e-50",
  };
  for (const std::string& text : texts) {
    expectSameAsFromChars<double>(text);
    // 3.5e38 fits a double but lies past the largest float, about 3.4028e38.
    expectSameAsFromChars<float>(text);
  }
}

}  // namespace
