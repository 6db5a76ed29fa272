/*
 * Derives progress from the stored level number and the catalogue size, and keeps the replay
 * choice in the world's globals. LevelProgress is a snapshot: call of again after either number
 * changes.
 */
#include "game/data/level_progress.h"

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "game/data/g.h"

namespace game {

LevelProgress LevelProgress::of(engine::World& world) {
  LevelProgress p;
  p.storedLevel = std::max(1, world.prefs().getInt(G::LEVEL, G::LEVEL_DEFAULT));
  const DataCenter& dc = G::dc(world);
  p.levelCount = dc.gd ? static_cast<int>(dc.gd->levelDict.size()) : 0;
  return p;
}

int LevelProgress::solvedCount() const {
  // With 5 levels, a stored 8 gives 7, clamped to 5; an empty catalogue gives 0.
  return std::clamp(storedLevel - 1, 0, std::max(levelCount, 0));
}

int LevelProgress::nextPosition() const {
  if (levelCount <= 0) return storedLevel;
  // Positions count from 1, so the wrap is done from 0: stored 6 of 5 gives 5 % 5 + 1 = 1.
  return (storedLevel - 1) % levelCount + 1;
}

namespace {

struct ReplayChoice {
  std::optional<int> position;
};

ReplayChoice& choice(engine::World& world) {
  return world.global<ReplayChoice>([] { return std::make_unique<ReplayChoice>(); });
}

}  // namespace

void Replay::choose(engine::World& world, int position) {
  choice(world).position = position;
}

void Replay::clear(engine::World& world) {
  choice(world).position.reset();
}

std::optional<int> Replay::chosen(engine::World& world) {
  return choice(world).position;
}

}  // namespace game
