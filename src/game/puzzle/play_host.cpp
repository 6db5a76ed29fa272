/*
 * Asks one registered function for the level in play at each lookup, so no level pointer is kept
 * here.
 */
#include "game/puzzle/play_host.h"

#include "engine/core/world.h"

namespace game {
namespace {

PlayHost::Finder finder = nullptr;

}  // namespace

PlayHost* PlayHost::current() {
  return finder ? finder() : nullptr;
}

PlayHost& PlayHost::required() {
  if (PlayHost* host = current()) return *host;
  engine::throwMissingReference(typeid(PlayHost));
}

void PlayHost::registerFinder(Finder find) {
  finder = find;
}

bool PlayHost::paused(engine::World& world) {
  // Only exactly zero counts: a slowed clock is still running.
  return world.clock().timeScale() == 0;
}

}  // namespace game
