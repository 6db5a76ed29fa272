/*
 * Reads start settings from text, preferences as KEY=VALUE and a date with a time, and puts them
 * into a world. `parsePrefSetting` and `parseNow` touch no world and throw std::invalid_argument
 * on a bad text; `applyStartSettings` writes their results.
 */
#include "app/start_settings.h"

#include <memory>
#include <stdexcept>

#include <fmt/format.h>

#include "app/number_words.h"
#include "engine/core/world.h"

namespace app {

namespace {

[[noreturn]] void fail(const std::string& message) {
  throw std::invalid_argument(message);
}

// Within a float's range, as the store keeps it.
std::optional<float> decimal(std::string_view text) {
  // The limit lies just below the largest float, so the cast stays finite.
  const auto value = finiteNumber(text, 3.4e38);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

// Takes exactly `count` digits, no sign or space. `whole` is only for the message, so an error in
// the zone still shows the full text.
int digits(std::string_view text, std::size_t at, std::size_t count, std::string_view whole) {
  if (at + count > text.size()) fail(fmt::format("\"{}\" is not YYYY-MM-DDTHH:MM:SS", whole));
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') fail(fmt::format("\"{}\" is not YYYY-MM-DDTHH:MM:SS", whole));
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Tells the shape only; whether the number fits an int is for `wholeNumber` to say.
bool isWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool leapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

PrefSetting parsePrefSetting(std::string_view text) {
  // Splits at the first `=`, so `K=a=b` sets K to `a=b`.
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) fail(fmt::format("\"{}\" is not KEY=VALUE", text));
  PrefSetting s{std::string(text.substr(0, eq)), 0};
  const std::string_view value = text.substr(eq + 1);
  // The form picks the stored type: `5` is an int, `5.5` a float, `"5"` and `abc` are texts. The
  // size test keeps a lone `"` from counting as both quotes.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    s.value = std::string(value.substr(1, value.size() - 2));
  } else if (isWholeNumber(value)) {
    const auto i = wholeNumber<int>(value);
    // An int that is too large, such as 3000000000, is refused rather than stored as a float.
    if (!i)
      fail(fmt::format("{} does not fit the store's whole numbers (put it in double quotes for a text)",
                       value));
    s.value = *i;
  } else if (const auto f = decimal(value)) {
    s.value = *f;
  } else {
    s.value = std::string(value);
  }
  return s;
}

engine::LocalDateTime parseNow(std::string_view text) {
  // The length is tested first, which makes the fixed positions below readable.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
      text[13] != ':' || text[16] != ':')
    fail(fmt::format("\"{}\" is not YYYY-MM-DDTHH:MM:SS", text));
  const int year = digits(text, 0, 4, text), month = digits(text, 5, 2, text), day = digits(text, 8, 2, text);
  const int hour = digits(text, 11, 2, text), minute = digits(text, 14, 2, text);
  const int second = digits(text, 17, 2, text);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes `kDays`. February 29 passes for 2024 (28 + 1) and fails
  // for 2023.
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0) || hour > 23 || minute > 59 ||
      second > 59)
    fail(fmt::format("\"{}\" is not a date and time of the calendar", text));
  const std::string_view zone = text.substr(19);
  if (zone.empty()) return engine::LocalDateTime::fromLocalCivil(year, month, day, hour, minute, second);
  std::int64_t offsetMinutes = 0;
  if (zone != "Z") {
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
      fail(fmt::format("\"{}\": the zone must be Z, +HH:MM or -HH:MM", text));
    const int h = digits(zone, 1, 2, text), m = digits(zone, 4, 2, text);
    if (h > 14 || m > 59) fail(fmt::format("\"{}\": the zone must be Z, +HH:MM or -HH:MM", text));
    // `-05:30` gives -(5 * 60 + 30) = -330 minutes. The ticks keep the clock time as written, with
    // the offset beside them.
    offsetMinutes = (h * 60 + m) * (zone[0] == '-' ? -1 : 1);
  }
  return {engine::ticksFromCivil(year, month, day, hour, minute, second),
          offsetMinutes * 60 * engine::kTicksPerSecond};
}

void applyStartSettings(engine::World& world, const std::vector<PrefSetting>& prefs,
                        const std::optional<engine::LocalDateTime>& now) {
  for (const PrefSetting& p : prefs)
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>)
            world.prefs().setInt(p.key, v);
          else if constexpr (std::is_same_v<T, float>)
            world.prefs().setFloat(p.key, v);
          else
            world.prefs().setString(p.key, v);
        },
        p.value);
  // Assigning to what `global` returns sets the date even if a GameDate was already there.
  if (now)
    world.global<engine::GameDate>([&] { return std::make_unique<engine::GameDate>(*now); }) =
        engine::GameDate(*now);
}

}  // namespace app
