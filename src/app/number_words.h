#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/math/decimal.h"

// Numbers as the command line and the scripts spell them: the whole word is the number, in plain decimal,
// with no spaces, and never infinite or not-a-number.
namespace app {

// A whole number of type T, or nothing when the word is anything else or out of T's range.
template <class T>
std::optional<T> wholeNumber(std::string_view word) {
  T value{};
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// A finite number no larger than `limit` in size, or nothing.
inline std::optional<double> finiteNumber(std::string_view word, double limit) {
  double value = 0;
  const auto [end, ec] = engine::parseDecimal(word.data(), word.data() + word.size(), value);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
      std::fabs(value) > limit)
    return std::nullopt;
  return value;
}

}  // namespace app
