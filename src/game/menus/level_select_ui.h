#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class Image;
class Prototype;
class SceneObject;
struct Sprite;
class Text;
}  // namespace engine

namespace game {

// One level on the level select: its number, a small picture of its scene, and whether it is solved, the
// next one, or still locked. Lives on the tile template; the level select fills it.
class LevelTile : public engine::Component {
 public:
  enum class State { Solved, Next, Locked };

  engine::Handle<engine::Image> frame;
  engine::Handle<engine::Image> picture;
  engine::Handle<engine::Text> number;
  engine::Handle<engine::SceneObject> solvedMark;
  engine::Handle<engine::SceneObject> lockMark;
  std::shared_ptr<const engine::Sprite> spFrame;      // a solved or locked level
  std::shared_ptr<const engine::Sprite> spNextFrame;  // the next level to play

  // `solved` shows the tick: once every level is solved they come round again, and the next one is solved
  // too.
  void Show(int position, State state, bool solved, std::shared_ptr<const engine::Sprite> scenePicture);

  static void describe(engine::TypeBuilder<LevelTile>& t);
};

// The level select: the levels of the catalogue as tiles, a page at a time, with how many are solved. A
// solved level is replayed for no reward, the next one is played as the start panel would; locked ones wait.
class LevelSelectUI : public engine::Component {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 3;
  static constexpr int kTilesPerPage = kColumns * kRows;

  // Set in the scene layout.
  engine::Handle<engine::SceneObject> grid;  // the pages of tiles go under it
  std::shared_ptr<const engine::Prototype> tilePrefab;
  engine::Handle<engine::Text> solvedText;        // "2 of 4 solved"
  engine::Handle<engine::SceneObject> allSolved;  // shown once every level is solved
  engine::Handle<engine::Text> pageText;          // "1 / 2"
  engine::Handle<engine::SceneObject> prevPage;
  engine::Handle<engine::SceneObject> nextPage;
  engine::Vec2 tileSpacing = {250, 430};  // reference pixels between tile centres

  int page = 0;  // from 0

  // Bound to controls.
  void PrevPage();
  void NextPage();
  void Back();  // to the start panel
  // A tile's tap: replay a solved level, play the next one; a locked one says which level comes first.
  void PlayLevel(int position);

  int pageCount() const;
  static void describe(engine::TypeBuilder<LevelSelectUI>& t);

 protected:
  void onStart() override;

 private:
  void build();
  void showPage(int index);
  void buildPage(int index);

  engine::Handle<engine::SceneObject> shownPage_;  // "Page<n>" under the grid, with the tiles of that page
  int levelCount_ = 0;
};

// The start panel's way to the level select.
class LevelSelectLink : public engine::Component {
 public:
  void Open();
  static void describe(engine::TypeBuilder<LevelSelectLink>& t);
};

}  // namespace game
