/*
 * Builds a paged grid of level tiles from the player's progress and starts the level that is
 * tapped. onStart loads the data, build takes the counts and picks the opening page, showPage
 * swaps the page object, and buildPage fills it with tiles whose buttons call PlayLevel. Progress
 * is read afresh in build, buildPage and PlayLevel, while levelCount_ keeps the count from build
 * for the paging sums. The choice reaches the play scene through Replay and a preference, both set
 * before the scene is loaded. Positions count from 1, page indexes from 0.
 */
#include "game/menus/level_select_ui.h"

#include <algorithm>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "engine/core/prototype.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/preference_store.h"
#include "engine/io/resources.h"
#include "engine/io/trace.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/data/level_progress.h"
#include "game/menus/template_sprites.h"
#include "game/menus/toast_manager.h"

namespace game {

namespace {

constexpr float kToastSeconds = 2;

void tapSound() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
}

// A picture of the level at a catalogue position: its scene's first background. A level whose picture
// cannot be found still gets its tile, without one.
std::shared_ptr<const engine::Sprite> scenePicture(engine::World& world, int position) {
  const DataCenter& dc = G::dc(world);
  // The way to the picture runs from the position to the level's dataId, from there to a config's
  // sceneId, and on to the scene's background names. A break in it returns null, which leaves the
  // tile without a picture.
  const LevelData level = dc.gd->GetLevelData(position);
  const auto& configs = dc.gd->dataConfigs;
  // dataId counts from 1: with 40 configs, 1 to 40 pass, and 40 reads configs[39]. The size is
  // cast to int so that the comparison stays signed.
  if (level.dataId < 1 || level.dataId > static_cast<int>(configs.size())) return nullptr;
  const SceneData* scene = dc.gld->scene(configs[static_cast<std::size_t>(level.dataId - 1)].sceneId);
  if (!scene || scene->bgNames.empty()) return nullptr;
  try {
    const auto sprites = spritesNamedBy(world, "BgPrefabs/" + scene->bgNames.front());
    return sprites.empty() ? nullptr : world.resources().tryLoad<engine::Sprite>(sprites.front());
  } catch (const std::exception& e) {
    world.log().warning("level select: no picture for level {}: {}", position, e.what());
    return nullptr;
  }
}

}  // namespace

void LevelTile::Show(int position, State state, bool solved,
                     std::shared_ptr<const engine::Sprite> scenePicture) {
  number->text = std::to_string(position);
  frame->sprite = state == State::Next ? spNextFrame : spFrame;
  picture->sprite = std::move(scenePicture);
  // A locked level's picture stays dim under its lock.
  picture->color = state == State::Locked ? engine::Color{0.45f, 0.45f, 0.5f, 1} : engine::Color{1, 1, 1, 1};
  // The mark follows its own argument and not the state. buildPage tests for Next before Solved,
  // so a position that is both gets the next frame and the mark.
  solvedMark->setActive(solved);
  lockMark->setActive(state == State::Locked);
}

void LevelTile::describe(engine::TypeBuilder<LevelTile>& t) {
  t.field("frame", &LevelTile::frame)
      .required()
      .field("picture", &LevelTile::picture)
      .required()
      .field("number", &LevelTile::number)
      .required()
      .field("solvedMark", &LevelTile::solvedMark)
      .required()
      .field("lockMark", &LevelTile::lockMark)
      .required()
      .field("spFrame", &LevelTile::spFrame)
      .field("spNextFrame", &LevelTile::spNextFrame);
}

void LevelSelectUI::onStart() {
  // Has to come before build, whose tiles read the catalogue through the same data centre for
  // their pictures.
  G::dc(world()).Load();
  build();
}

// The opening page is (position - 1) / kTilesPerPage: if a page held 12 tiles, position 12 would
// fall on page 0 and 13 on page 1. levelCount_ has to be set before showPage, which computes the
// page count from it.
void LevelSelectUI::build() {
  const LevelProgress progress = LevelProgress::of(world());
  levelCount_ = progress.levelCount;
  solvedText->text = fmt::format("{} of {} solved", progress.solvedCount(), progress.levelCount);
  allSolved->setActive(progress.allSolved());
  // Open on the page of the next level.
  showPage(levelCount_ > 0 ? (progress.nextPosition() - 1) / kTilesPerPage : 0);
}

int LevelSelectUI::pageCount() const {
  // Rounds up, so a part-filled last page counts: at 12 tiles a page, 25 levels give 36 / 12 = 3
  // pages. No levels give 0, which callers have to allow for.
  return (levelCount_ + kTilesPerPage - 1) / kTilesPerPage;
}

// Only the page shown has tiles: a catalogue of many thousands of levels opens as fast as one of four.
void LevelSelectUI::showPage(int index) {
  // PrevPage and NextPage may ask for an index one past either end; it is clamped here. The inner
  // max keeps the upper bound at 0 when there are no levels, since std::clamp needs a low bound
  // not above the high one.
  page = std::clamp(index, 0, std::max(pageCount() - 1, 0));
  if (shownPage_) {
    shownPage_->setActive(false);  // gone from sight and from look-ups now, freed at the end of the frame
    shownPage_->destroy();
  }
  // buildPage sets this again only when there are levels. Cleared here, the old page is not
  // switched off and destroyed a second time by a later call.
  shownPage_ = nullptr;
  if (levelCount_ > 0) buildPage(page);
  pageText->text = fmt::format("{} / {}", page + 1, std::max(pageCount(), 1));
  pageText->object().setActive(pageCount() > 1);
  prevPage->setActive(page > 0);
  nextPage->setActive(page + 1 < pageCount());
}

void LevelSelectUI::buildPage(int index) {
  const LevelProgress progress = LevelProgress::of(world());
  engine::SceneObject& pageObject = world().createObject(fmt::format("Page{}", index + 1), grid.get());
  shownPage_ = &pageObject;
  // At 12 tiles a page, index 1 covers positions 13 to 24, or fewer when the levels run out.
  const int first = index * kTilesPerPage + 1;
  for (int position = first; position < first + kTilesPerPage && position <= levelCount_; ++position) {
    engine::SceneObject& made = world().instantiate(*tilePrefab, &pageObject);
    made.setName(fmt::format("Level{}", position));
    const int slot = position - first;
    // Centres the grid on the page's origin: 4 columns sit at -1.5, -0.5, 0.5 and 1.5 spacings.
    // Dividing by 2.0f keeps the halves. Rows are subtracted instead, so that the first one has
    // the largest y.
    const float x = (static_cast<float>(slot % kColumns) - (kColumns - 1) / 2.0f) * tileSpacing.x;
    const float y = ((kRows - 1) / 2.0f - static_cast<float>(slot / kColumns)) * tileSpacing.y;
    made.setLocalPosition({x, y, 0});
    const LevelTile::State state = progress.isNext(position)     ? LevelTile::State::Next
                                   : progress.isSolved(position) ? LevelTile::State::Solved
                                                                 : LevelTile::State::Locked;
    if (LevelTile* tile = made.getComponent<LevelTile>())
      tile->Show(position, state, progress.isSolved(position), scenePicture(world(), position));
    if (engine::Button* button = made.getComponent<engine::Button>()) {
      // The listener holds a handle and tests it on each press, so a press after this component is
      // gone does nothing. The position is captured by value because the loop variable moves on.
      engine::Handle<LevelSelectUI> self(this);
      button->addListener([self, position] {
        if (self) self->PlayLevel(position);
      });
    }
  }
}

void LevelSelectUI::PrevPage() {
  tapSound();
  showPage(page - 1);
}

void LevelSelectUI::NextPage() {
  tapSound();
  showPage(page + 1);
}

void LevelSelectUI::Back() {
  tapSound();
  // Drops a level chosen for replay earlier, so that none is still chosen when the play scene
  // loads.
  Replay::clear(world());
  world().prefs().setInt(G::LOAD_START_UI, G::LOAD_YES);
  world().loadScene(Scenes::PLAY_SCENE);
}

void LevelSelectUI::PlayLevel(int position) {
  tapSound();
  const LevelProgress progress = LevelProgress::of(world());
  // Locked tiles have a working button too; the press is refused here, so that the player is told
  // which level to solve.
  if (!progress.isPlayable(position)) {
    ToastManager::Show(world(), fmt::format("Solve level {} first", progress.nextPosition()), kToastSeconds);
    return;
  }
  // Any playable position but the next one is a replay. For the next one an earlier choice has to
  // be cleared, or it would remain set.
  const bool replay = !progress.isNext(position);
  if (replay)
    Replay::choose(world(), position);
  else
    Replay::clear(world());
  engine::Trace::emit(world(), "level_chosen", {{"position", position}, {"replay", replay}});
  world().prefs().setInt(G::LOAD_START_UI, G::LOAD_NO);
  world().loadScene(Scenes::PLAY_SCENE);
}

void LevelSelectUI::describe(engine::TypeBuilder<LevelSelectUI>& t) {
  t.field("grid", &LevelSelectUI::grid)
      .required()
      .field("tilePrefab", &LevelSelectUI::tilePrefab)
      .required()
      .field("solvedText", &LevelSelectUI::solvedText)
      .required()
      .field("allSolved", &LevelSelectUI::allSolved)
      .required()
      .field("pageText", &LevelSelectUI::pageText)
      .required()
      .field("prevPage", &LevelSelectUI::prevPage)
      .required()
      .field("nextPage", &LevelSelectUI::nextPage)
      .required()
      .field("tileSpacing", &LevelSelectUI::tileSpacing)
      .operation("PrevPage", &LevelSelectUI::PrevPage)
      .operation("NextPage", &LevelSelectUI::NextPage)
      .operation("Back", &LevelSelectUI::Back);
}

// Touches neither Replay nor the preference; LevelSelectUI sets both on the way out.
void LevelSelectLink::Open() {
  tapSound();
  world().loadScene(Scenes::LEVEL_SELECT_SCENE);
}

void LevelSelectLink::describe(engine::TypeBuilder<LevelSelectLink>& t) {
  t.operation("Open", &LevelSelectLink::Open);
}

}  // namespace game
