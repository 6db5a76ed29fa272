#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// Dates as 100-nanosecond ticks since 0001-01-01 00:00:00, the unit of the stored launch times.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

struct LocalDateTime {
  std::int64_t localTicks = 0;      // wall-clock time in the local zone
  std::int64_t utcOffsetTicks = 0;  // local minus universal time (positive east of Greenwich)

  std::int64_t utcTicks() const { return localTicks - utcOffsetTicks; }

  // The clock's reading now, in the machine's time zone.
  static LocalDateTime now();
  static LocalDateTime fromUtc(std::chrono::system_clock::time_point instant, std::int64_t utcOffsetTicks);
  // A wall-clock date and time in the machine's time zone (its offset on that date).
  static LocalDateTime fromLocalCivil(int year, int month, int day, int hour, int minute, int second);

  // The 64-bit serialised form of a local date: bits 0-61 hold the universal-time ticks (2^62 added when that
  // count is negative), bit 62 is clear and bit 63 marks the value as local. Read as signed, it is negative.
  std::int64_t toBinary() const;

  // "MM/dd/yyyy HH:mm:ss", the invariant text form used in log lines.
  std::string toText() const;
};

// The date the game reads. Without it (the usual case) that is the machine's clock; a run that must repeat
// exactly installs one as a world global, and every reading then gives the same fixed date. A template, like
// the trace, so that this layer needs no world: World::findGlobal is all it uses.
class GameDate {
 public:
  explicit GameDate(LocalDateTime fixed) : fixed_(fixed) {}

  template <class W>
  static LocalDateTime now(W& world) {
    if (const GameDate* date = world.template findGlobal<GameDate>()) return date->fixed_;
    return LocalDateTime::now();
  }

 private:
  LocalDateTime fixed_;
};

// Ticks of a calendar date and time (proleptic Gregorian), for tests and tools.
std::int64_t ticksFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace engine
