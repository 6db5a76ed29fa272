#pragma once

#include <charconv>

namespace engine {

// A floating-point number read from the start of [first, last) the way std::from_chars reads it in its
// general format: an optional minus (no plus, no leading space), decimal digits with an optional point and
// exponent, or "inf", "infinity" and "nan" in any case; never hexadecimal, never the locale's point. The
// result says where the number ended; std::errc::invalid_argument when there is none, and
// std::errc::result_out_of_range when it is too large for T (value then unchanged). Standard libraries
// without the floating-point std::from_chars (the browser build's) read the same numbers through this.
std::from_chars_result parseDecimal(const char* first, const char* last, double& value);
std::from_chars_result parseDecimal(const char* first, const char* last, float& value);

}  // namespace engine
