#include "game/flow/game_manager.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/core/presentation.h"
#include "engine/core/prototype.h"
#include "engine/core/type_builder.h"
#include "engine/core/world.h"
#include "engine/io/data_error.h"
#include "engine/io/preference_store.h"
#include "engine/io/trace.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/audio/music_director.h"
#include "game/data/g.h"
#include "game/data/level_progress.h"
#include "game/flow/fly_coin.h"
#include "game/flow/pause_ui.h"
#include "game/flow/result_ui.h"
#include "game/flow/sdk_manager.h"
#include "game/hud/how_to_play.h"
#include "game/hud/play_ui.h"
#include "game/hud/tips.h"
#include "game/menus/comfort.h"
#include "game/menus/haptics.h"
#include "game/menus/settings_ui.h"
#include "game/menus/toast_manager.h"
#include "game/menus/ui_sound.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/items_control.h"
#include "game/scene_needs.h"
#include "game/singleton.h"

template <>
struct engine::EnumNames<game::GamePhase> {
  // The length is written out, so a new phase needs both an entry here and a larger number.
  static constexpr std::array<std::pair<std::string_view, game::GamePhase>, 5> entries{
      {{"Prepare", game::GamePhase::Prepare},
       {"Start", game::GamePhase::Start},
       {"Play", game::GamePhase::Play},
       {"GameOver", game::GamePhase::GameOver},
       {"DoNothing", game::GamePhase::DoNothing}}};
};

namespace game {

namespace {

// How long a level that cannot start says why: as long as anyone looks at the empty scene.
constexpr float kStartFailureSeconds = 24 * 60 * 60;

}  // namespace

engine::Handle<GameManager> GameManager::instance;

namespace {

bool shown(const engine::Handle<engine::SceneObject>& o) {
  return o && o->activeInHierarchy();
}

// What the screen shows, as far as the music cares.
MusicScreen musicScreen() {
  const GameManager* game = GameManager::instance.get();
  if (!game) return MusicScreen::Menu;
  if (game->isMakeScene) return MusicScreen::None;
  if (const ResultUI* result = game->resultUI.get(); result && result->object().activeInHierarchy())
    return shown(result->successPanel) ? MusicScreen::Success : MusicScreen::Fail;
  if (const PlayUI* hud = game->playUI.get(); hud && shown(hud->playPanel)) return MusicScreen::Play;
  return MusicScreen::Menu;
}

// The folders below the flow report to it through these: each reads the instance at the time of the call.
void registerWithTheFoldersBelow() {
  PlayHost::registerFinder([]() -> PlayHost* { return GameManager::instance.get(); });
  MusicDirector::registerScreenReport(musicScreen);
  PlayUI::registerCoinFlight([](int amount, int count, engine::Vec3 startPos) {
    GameManager::instance->FlyCoins(amount, count, startPos);
  });
}

}  // namespace

void GameManager::onCreate() {
  registerWithTheFoldersBelow();
  claimInstance(instance, *this);
  Comfort::apply(world());  // also for a run that starts in the play scene
}

void GameManager::onStart() {
  InstallButtonPressSound(world());
  try {
    DataCenter& dc = G::dc(world());
    dc.Load();
    InitGameData();
    playUI->UpdateUI(curLevel);
    userInput = std::make_unique<UserInput>(
        world(), [this](engine::Vec2 p) { ControlStart(p); }, [this](engine::Vec2 p) { ControlMove(p); },
        [this](engine::Vec2 p) { ControlStationary(p); }, [this](engine::Vec2 p) { ControlEnd(p); });
    gp = GamePhase::Prepare;
    GameStart();
  } catch (const std::exception& e) {
    // Still the world's failure to report; the trace names the level that could not begin. The player, who
    // would see an empty level, is told on the screen which file is at fault (the log says why).
    engine::Trace::emit(world(), "level_failed_to_start", {{"level", curLevel}, {"error", e.what()}});
    const auto* bad = dynamic_cast<const engine::DataError*>(&e);
    ToastManager::Show(world(), bad ? fmt::format("Cannot read {}", bad->file()) : "The level cannot start",
                       kStartFailureSeconds);
    throw;
  }
  SDKManager::LevelStarted(world(), curLevel);
}

void GameManager::update() {
  if (PauseUI::GamePaused(world())) return;  // a paused level takes no input
  if ((gp == GamePhase::Start || gp == GamePhase::Play) && userInput) userInput->UserControl(isMaskUI);
}

void GameManager::InitGameData() {
  curLevel = world().prefs().getInt(G::LEVEL, 1);
  if (curLevel < 1) {
    // The game never stores a level below 1; treat such a value as a first launch rather than play nothing.
    world().log().warning("the stored \"{}\" is {}; playing level 1", G::LEVEL, curLevel);
    curLevel = 1;
  }
  const int n = static_cast<int>(G::dc(world()).gd->levelDict.size());
  // Runs after the stored number is repaired and may replace it, so the record below is picked for
  // the replayed level.
  replayChosenLevel(n);
  // Level numbers run on past the catalogue and wrap: with 10 levels, 10 stays 10, 11 becomes 1
  // and 23 becomes 3. An empty catalogue keeps the number as it is, which avoids a remainder by
  // zero.
  const int p = n == 0 ? curLevel : (curLevel - 1) % n + 1;
  curLevelData = G::dc(world()).gd->GetLevelData(p);
  isMaskUI = true;
}

void GameManager::replayChosenLevel(int levelCount) {
  const std::optional<int> chosen = Replay::chosen(world());
  isReplay = chosen && *chosen >= 1 && *chosen <= levelCount;
  if (isReplay) curLevel = *chosen;
}

void GameManager::GameStart() {
  if (isMakeScene) return;
  const DataCenter& dc = G::dc(world());
  const auto& configs = dc.gd->dataConfigs;
  // dataId counts from 1 while the vector counts from 0: with 3 configurations, 1 to 3 are
  // accepted and become indices 0 to 2.
  if (curLevelData.dataId < 1 || curLevelData.dataId > static_cast<int>(configs.size()))
    throw engine::DataError(
        "game_data", "",
        fmt::format("the level's dataId {} names no configuration (there are {} dataConfigs)",
                    curLevelData.dataId, configs.size()));
  const DataConfig& config = configs[static_cast<std::size_t>(curLevelData.dataId - 1)];
  curHint = config.hint;
  world().log().info("{}", curHint ? *curHint : std::string());
  const SceneData* scene = dc.gld->scene(config.sceneId);
  if (!scene)
    throw engine::DataError("game_level_data", "", fmt::format("no scene with the id {}", config.sceneId));
  GameScene::instance->CreateScene(*scene);
  // Needs the hint and the scene from the steps above, since ActivateUI shows curHint and branches
  // on the scene's LvType.
  if (world().prefs().getInt(G::LOAD_START_UI, G::LOAD_YES) == G::LOAD_NO) ActivateUI();
  if (config.adapter == 1) {
    if (engine::Camera* camera = engine::Camera::main(world()))
      G::InitCameraSize(*camera, world().screenSize());
  }
  isShowFail = config.showFail == 1;
}

void GameManager::ActivateUI() {
  world().prefs().setInt(G::LOAD_START_UI, G::LOAD_NO);
  playUI->preparePanel->setActive(false);
  playUI->playPanel->setActive(true);
  playUI->HideTipText();
  playUI->HideMoney();
  playUI->ShowHint(curHint);
  isMaskUI = false;
  switch (GameScene::instance->LvType) {
    case ItemType::Sun:
      SunLevel();
      break;
    case ItemType::Cloud:
      CloudLevel();
      break;
  }
  if (howToPlay)
    howToPlay->showOnFirstLevel(curLevel, GameScene::instance->LvType,
                                GameScene::instance->IsDragTiggerEvent);
}

void GameManager::SunLevel() {
  playUI->ShowTipText(std::string(G::SUN_LEVLE_TIP));
  playUI->ShowTipBtn();
  gp = GamePhase::Start;
  playUI->object().setActive(true);
}

// Leaves the phase alone: on a fresh level it stays Prepare, and update reads no pointer until
// ItemAttributeBtnOnClick sets Start.
void GameManager::CloudLevel() {
  playUI->ActiveChooseBtn(true);
  playUI->ShowTipBtn();
  playUI->object().setActive(true);
}

void GameManager::PlayUIActive(bool active) {
  playUI->object().setActive(active);
}

// Saves at once, so preferences set just before the call can go out with the money, as the coin
// flight does with the level number.
void GameManager::AddMoney(int amount) {
  DataCenter& dc = G::dc(world());
  dc.AddMoney(amount);
  dc.Save();
  playUI->UpdateUI(curLevel);
}

int GameManager::NextLevelNumber() const {
  return curLevel == std::numeric_limits<int>::max() ? curLevel : curLevel + 1;
}

void GameManager::AddLevel() {
  world().prefs().setInt(G::LEVEL, NextLevelNumber());
}

void GameManager::ReloadLevel() {
  if (isMakeScene) {
    if (madeSceneRetry) madeSceneRetry();
    return;
  }
  world().loadScene(world().sceneName());
}

void GameManager::NextLevel() {
  if (isMakeScene) {
    if (madeSceneBack) madeSceneBack();
    return;
  }
  // After a replay the player goes on with the level the stored number names.
  if (isReplay)
    Replay::clear(world());
  else
    AddLevel();
  ReloadLevel();
}

void GameManager::ShowResult(bool isSuccess) {
  startRoutine(ShowResult_(isSuccess, 1));
}

engine::Routine GameManager::ShowResult_(bool isSuccess, float delay) {
  // Taken before the wait, so that the comparison afterwards can tell whether the scene was
  // rebuilt in the meantime.
  const int build = GameScene::instance ? GameScene::instance->builds : 0;
  co_await engine::waitSeconds(delay);
  // A scene built since belongs to another level (the level maker rebuilds): this result is not its own.
  if (!GameScene::instance || GameScene::instance->builds != build) co_return;
  // The looping sound of the event that the drop set off.
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopSfx("BgSfx");
  playUI->HideHint();
  playUI->HideTipBtn();
  // A HUD without the hint picture panel still shows its result.
  if (playUI->tips) playUI->tips->object().setActive(false);
  resultUI->ShowResult(isSuccess);
}

void GameManager::FlyCoins(int amount, int count, engine::Vec3 startPos, std::optional<int> reachedLevel) {
  Haptics::Feedback(world(), 0.5f);
  engine::Trace::emit(world(), "coins_flying", {{"coins", count}, {"amount", amount}});
  startRoutine(FLyCoins_(amount, count, startPos, reachedLevel));
}

engine::Routine GameManager::FLyCoins_(int amount, int count, engine::Vec3 startPos,
                                       std::optional<int> reachedLevel) {
  float timer = 0;
  // Shorter with reduced motion; the money still comes when the coins land.
  const float duration = G::FLY_COINS_DURATION * engine::Presentation::current(world()).motionScale;
  // Read once: the coins land where the icon was when the flight began.
  const engine::Vec3 target = playUI->CollectMoneyPosition();
  std::vector<engine::Handle<FlyCoin>> coins;
  engine::SceneObject* canvas = world().find(kCanvas);
  for (int i = 0; i < count; ++i) {
    // Checked inside the loop, so a flight of 0 coins needs neither canvas nor template and still
    // pays out.
    if (!canvas) throw std::runtime_error("no scene object named \"Canvas\" to fly the coins over");
    if (!flyCoinPrefab) throw std::runtime_error("no coin template (flyCoinPrefab) to fly the coins with");
    engine::SceneObject& made = world().instantiate(*flyCoinPrefab, canvas);
    FlyCoin* coin = made.getComponent<FlyCoin>();
    if (!coin) {
      // Removes the object just made, so the failure leaves no stray copy on the canvas.
      made.destroy();
      throw std::runtime_error("the coin template carries no FlyCoin");
    }
    const float dx = world().random().range(-coin->range, coin->range);
    const float dy = world().random().range(-coin->range, coin->range);
    coin->startPos = startPos + engine::Vec3{dx, dy, 0};
    coins.emplace_back(coin);
  }
  // The timer goes on before each wait and the coins are placed after it, so the last placement is at t = 1.
  while (timer < duration) {
    // With a duration of 1 and frames of 0.4 the timer reads 0.4, 0.8 and 1.2, and the clamp turns
    // the last into t = 1. A duration of 0 skips the loop: the coins do not move, nothing is
    // divided by 0, and the payout below still runs.
    timer += world().clock().deltaTime();
    co_await engine::endOfFrame();
    const float t = engine::clamp01(timer / duration);
    for (const auto& coin : coins)
      if (coin) coin->object().setPosition(engine::slerp(coin->startPos, target, t));
  }
  playUI->BlowCoinText();
  co_await engine::waitSeconds(0.1f);
  // Before AddMoney, whose save then writes the level and the money in one transaction.
  if (reachedLevel) world().prefs().setInt(G::LEVEL, *reachedLevel);
  AddMoney(amount);
  for (const auto& coin : coins) {
    Haptics::Feedback(world(), 0.5f);
    // A coin may have been destroyed during the flight, so its handle is tested again here, as it
    // is at each placement.
    if (coin) coin->object().destroy();
  }
}

void GameManager::TakeLevelOfScene(int sceneId) {
  const GameData& gd = *G::dc(world()).gd;
  curHint.reset();
  isShowFail = false;
  for (std::size_t i = 0; i < gd.levels.size(); ++i) {
    const DataConfig* config = gd.dataConfig(gd.levels[i].dataId);
    if (!config || config->sceneId != sceneId) continue;
    curLevel = static_cast<int>(i) + 1;
    curLevelData = gd.levels[i];
    curHint = config->hint;
    isShowFail = config->showFail == 1;
    playUI->UpdateUI(curLevel);
    return;
  }
  playUI->UpdateUI(curLevel);
  playUI->ShowLevelLabel(fmt::format("Scene {}", sceneId));
}

void GameManager::EndPlay() {
  GameScene& scene = *GameScene::instance;
  scene.itemControl->stopPlay();
  // Its cues' sounds too: a sound still playing under its name would keep the next play's from starting.
  if (AudioManager* audio = AudioManager::instance.get()) audio->StopAllSfx();
  stopAllRoutines();  // a result on its way, coins in flight
  if (engine::SceneObject* canvas = world().find(kCanvas))
    for (FlyCoin* coin : canvas->getComponentsInChildren<FlyCoin>(true))
      coin->object().destroy();
  if (engine::SceneObject* buttons = playUI->chooseBtnParent.get())
    for (std::size_t i = 0; i < buttons->childCount(); ++i)
      buttons->child(i).destroy();  // made afresh by the next build
  resultUI->Close();
  playUI->CloseTips();
  playUI->HideTipMask();
  playUI->HideMoney();
  playUI->ShowReturnBtn();  // as a level begins: an event put it away
  if (howToPlay) howToPlay->object().setActive(false);
  if (pauseUI && pauseUI->isPaused()) pauseUI->Resume();
  settingsUI->Hide();
  ToastManager::Hide(world());
  gp = GamePhase::Prepare;
}

void GameManager::ControlStart(engine::Vec2) {
  // update also reads the pointer in the Play phase; this test keeps a press there from masking
  // the UI again or closing the prompt.
  if (gp != GamePhase::Start) return;
  isMaskUI = true;
  playUI->HideTipText();
  if (howToPlay) howToPlay->Close();  // the player has begun
}

void GameManager::GameTip() {
  if (EventPlaying()) return;  // the item is on its event point
  world().log().info("播放激励广告看提示！");
  GameScene::instance->GameTip();
}

void GameManager::CloseTip() {
  playUI->HideTipMask();
}

void GameManager::tapSound() {
  if (AudioManager* audio = AudioManager::instance.get()) audio->Tap();
}

void GameManager::ShowSettings() {
  tapSound();
  if (pauseUI) pauseUI->PauseForSettings();  // the level waits while the settings are open
  settingsUI->Show();
}

void GameManager::GoToShopScene() {
  tapSound();
  world().loadScene(Scenes::SHOP_SCENE);
}

void GameManager::ReturnBtnOnClick() {
  if (EventPlaying()) return;  // the event's result is on its way
  // The start panel's controls lead out of the maker; its test play goes back to authoring instead.
  if (isMakeScene) {
    if (madeSceneBack) madeSceneBack();
    return;
  }
  playUI->ShowMoney();
  playUI->preparePanel->setActive(true);
  playUI->playPanel->setActive(false);
  isMaskUI = true;
}

void GameManager::GamePlay() {
  playUI->HideTipText();
}

void GameManager::ChooseAttributeBtn(bool active) {
  // Only opening is refused during an event; a call to close the panel still goes through.
  if (active && EventPlaying()) return;
  playUI->ActiveChooseBtn(active);
}

void GameManager::ShowInstruction() {
  // A line already set takes precedence over the card; with neither a line nor a prompt the button
  // does nothing.
  if (!playUI->tipText->text.empty()) {
    playUI->ShowTipText(std::nullopt);
  } else if (howToPlay) {
    const GameScene& scene = *GameScene::instance;
    howToPlay->Show(scene.LvType, scene.IsDragTiggerEvent);
  }
}

// Completes what CloudLevel left open: the attribute goes to the dragged item, the controls for
// choosing and leaving are put away, and the phase becomes Start, so that update begins to read
// the pointer.
void GameManager::ItemAttributeBtnOnClick(AttributeType attribute) {
  GameScene& scene = *GameScene::instance;
  if (scene.IsDragTiggerEvent) playUI->ShowTipText(std::string(G::CLOUD_LEVLE_TIP));
  scene.SetDragItemAttribute(attribute);
  playUI->ActiveChooseBtn(false);
  playUI->HideReturnBtn();
  playUI->HideTipBtn();
  playUI->HideHint();
  playUI->HideSettingBtn();
  if (playUI->tips) playUI->tips->object().setActive(false);  // the hint picture goes with the choice
  gp = GamePhase::Start;
}

bool GameManager::EventPlaying() const {
  const GameScene* scene = GameScene::instance.get();
  const ItemsControl* control = scene ? scene->itemControl.get() : nullptr;
  // A missing scene or item control counts as no event, so callers may ask before the scene is
  // built.
  return control && control->isEventPlaying;
}

void GameManager::EventStarted() {
  playUI->HideReturnBtn();
  playUI->HideTipBtn();
}

void GameManager::TryAgain() {
  // ChooseAttributeBtn refuses to open while an event plays, so isEventPlaying must be cleared
  // before this call or the choice panel stays closed.
  if (GameScene::instance->LvType == ItemType::Cloud) ChooseAttributeBtn(true);
  playUI->ShowReturnBtn();
  playUI->ShowTipBtn();
}

bool GameManager::CanChooseAgain() const {
  const GameScene* scene = GameScene::instance.get();
  // The scene is tested first because the later terms read through it. A HUD without a choice
  // panel gives false.
  return scene && scene->IsDragTiggerEvent && scene->LvType == ItemType::Cloud && gp == GamePhase::Start &&
         playUI->chooseBtn && !playUI->chooseBtn->activeSelf() && !EventPlaying();
}

// The three UI handles marked required are used above without a null test, whereas pauseUI and
// howToPlay are optional and tested at each use. An operation is registered under its text name,
// so renaming one means changing whatever refers to it by that name.
void GameManager::describe(engine::TypeBuilder<GameManager>& t) {
  t.field("settingsUI", &GameManager::settingsUI)
      .required()
      .field("playUI", &GameManager::playUI)
      .required()
      .field("resultUI", &GameManager::resultUI)
      .required()
      .field("flyCoinPrefab", &GameManager::flyCoinPrefab)
      .required()
      .field("isMakeScene", &GameManager::isMakeScene)
      .field("pauseUI", &GameManager::pauseUI)
      .field("howToPlay", &GameManager::howToPlay)
      .operation("ActivateUI", &GameManager::ActivateUI)
      .operation("GameTip", &GameManager::GameTip)
      .operation("CloseTip", &GameManager::CloseTip)
      .operation("ShowSettings", &GameManager::ShowSettings)
      .operation("GoToShopScene", &GameManager::GoToShopScene)
      .operation("ReturnBtnOnClick", &GameManager::ReturnBtnOnClick)
      .operation("GameOver", &GameManager::GameOver)
      .operation("GamePlay", &GameManager::GamePlay)
      .operation("ChooseAttributeBtn", &GameManager::ChooseAttributeBtn)
      .operation("ShowInstruction", &GameManager::ShowInstruction)
      .operation("AddLevel", &GameManager::AddLevel)
      .operation("ReloadLevel", &GameManager::ReloadLevel)
      .operation("NextLevel", &GameManager::NextLevel);
}

}  // namespace game
