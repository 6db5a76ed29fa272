/*
 * Keeps the start times of the latest flashes and uses them to decide when the next may start.
 * Callers either ask once with tryNow or await turn; both record the flash as it starts and write
 * its trace line.
 */
#include "game/actors/flash_limit.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/io/trace.h"

namespace game {

namespace {
// Frames fall on sixtieths of a second: a flash due at 1.0 s that the clock shows as 0.9999999 is on time.
constexpr double kTimeSlack = 1e-6;
}  // namespace

FlashLimit& FlashLimit::of(engine::World& world) {
  return world.global<FlashLimit>([] { return std::make_unique<FlashLimit>(); });
}

double FlashLimit::waitFor(double now) const {
  if (static_cast<int>(recent_.size()) < kMostPerWindow) return 0;
  // The third latest flash decides: with starts at 0, 0.4 and 0.7 and now at 0.9, the next is free
  // at 1.0, so the wait is 0.1.
  const double free = recent_[recent_.size() - kMostPerWindow] + kWindowSeconds;
  return free - now > kTimeSlack ? free - now : 0;
}

void FlashLimit::record(double now) {
  recent_.push_back(now);
  while (static_cast<int>(recent_.size()) > kMostPerWindow)
    recent_.pop_front();
}

namespace {
void traceFlash(engine::World& world, const std::string& source, double heldBack) {
  engine::Trace::emit(world, "flash", {{"source", source}, {"heldBack", static_cast<float>(heldBack)}});
}
}  // namespace

bool FlashLimit::tryNow(engine::World& world, const std::string& source) {
  FlashLimit& limit = of(world);
  const double now = world.clock().time();
  if (limit.waitFor(now) > 0) return false;
  limit.record(now);
  traceFlash(world, source, 0);
  return true;
}

// The source is held by value, since the routine can outlive the caller's string.
engine::Routine FlashLimit::turn(engine::World& world, std::string source) {
  const double asked = world.clock().time();
  FlashLimit& limit = of(world);
  // Asked again after each wait, because another flash may have taken the free place meanwhile.
  for (double wait = limit.waitFor(asked); wait > 0; wait = limit.waitFor(world.clock().time()))
    co_await engine::waitSeconds(static_cast<float>(wait));
  const double now = world.clock().time();
  limit.record(now);
  traceFlash(world, source, now - asked);
}

}  // namespace game
