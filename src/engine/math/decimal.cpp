#include "engine/math/decimal.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace engine {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [at, last) starts with the lowercase word, in any case.
bool startsWithWord(const char* at, const char* last, const char* word) {
  for (; *word != '\0'; ++at, ++word)
    if (at == last || lower(*at) != *word) return false;
  return true;
}

// The end of the number's text at `first`, or `first` when there is none.
const char* numberEnd(const char* first, const char* last) {
  const char* at = first;
  if (at != last && *at == '-') ++at;
  if (startsWithWord(at, last, "infinity")) return at + 8;
  if (startsWithWord(at, last, "inf")) return at + 3;
  if (startsWithWord(at, last, "nan")) {
    at += 3;
    // nan(letters, digits and underscores)
    if (at != last && *at == '(') {
      const char* close = at + 1;
      while (close != last &&
             (isDigit(*close) || *close == '_' || (lower(*close) >= 'a' && lower(*close) <= 'z')))
        ++close;
      if (close != last && *close == ')') return close + 1;
    }
    return at;
  }
  const char* digits = at;
  while (at != last && isDigit(*at))
    ++at;
  bool any = at != digits;
  if (at != last && *at == '.') {
    const char* fraction = ++at;
    while (at != last && isDigit(*at))
      ++at;
    any = any || at != fraction;
  }
  if (!any) return first;
  if (at != last && lower(*at) == 'e') {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != last && isDigit(*exponent)) {
      at = exponent;
      while (at != last && isDigit(*at))
        ++at;
    }
  }
  return at;
}

template <class T, class Convert>
std::from_chars_result parse(const char* first, const char* last, T& value, Convert convert) {
  const char* end = numberEnd(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  // strtod reads a NUL-terminated text; the number's own characters only, so nothing after it counts. It
  // reads the locale's decimal point, which a program may have set to a comma.
  std::string text(first, end);
  if (const char point = *std::localeconv()->decimal_point; point != '.')
    for (char& c : text)
      if (c == '.') c = point;
  errno = 0;
  const T read = convert(text.c_str());
  // Too large gives ERANGE and infinity; too small gives ERANGE and a value at or near zero, which
  // std::from_chars also refuses.
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = read;
  return {end, std::errc()};
}

}  // namespace

std::from_chars_result parseDecimal(const char* first, const char* last, double& value) {
  return parse(first, last, value, [](const char* text) { return std::strtod(text, nullptr); });
}

std::from_chars_result parseDecimal(const char* first, const char* last, float& value) {
  return parse(first, last, value, [](const char* text) { return std::strtof(text, nullptr); });
}

}  // namespace engine
