#pragma once

#include <optional>

namespace engine {
class World;
}

namespace game {

// What the player has solved, read from the stored level number and the number of levels in the catalogue.
// The stored number only grows and the content goes round the catalogue, so levels 1 to "Level" - 1 are
// solved, at most every level once; the next level to play is the stored one, wrapped.
struct LevelProgress {
  int storedLevel = 1;  // "Level", at least 1
  int levelCount = 0;   // distinct levels in the catalogue

  // The stored level and the loaded catalogue's size (the data center must have loaded it).
  static LevelProgress of(engine::World& world);

  int solvedCount() const;
  bool allSolved() const { return levelCount > 0 && solvedCount() == levelCount; }
  // Catalogue positions from 1.
  bool isSolved(int position) const { return position >= 1 && position <= solvedCount(); }
  // The position the stored level plays.
  int nextPosition() const;
  bool isNext(int position) const { return levelCount > 0 && position == nextPosition(); }
  // Solved levels are replayed, the next one played; the others wait their turn.
  bool isPlayable(int position) const { return isSolved(position) || isNext(position); }
  // Winning the level with this number solves the last unsolved level: the game says so, since the levels
  // come round again after it.
  bool solvesTheLast(int levelNumber) const { return levelCount > 0 && levelNumber == levelCount; }
};

// A solved level chosen again from the level select. It plays as the level of its position, for no reward,
// and leaves the stored "Level" alone. Kept in memory for the running game only: a relaunch goes back to the
// stored level, so a replay can never change progress.
struct Replay {
  static void choose(engine::World& world, int position);
  static void clear(engine::World& world);
  static std::optional<int> chosen(engine::World& world);
};

}  // namespace game
