/*
 * Plays wins and losses through a headless game and checks the result panel, the coin flight, the
 * balance and the stored level in simulated time. A test starts a level, calls ShowResult, runs
 * past the one-second delay and taps a button; the reward then goes from rewardCash through the
 * flying coins into the data centre's balance. The scene's objects are reached through
 * GameManager::instance, which belongs to the loaded scene, so a level must be started first and a
 * reload replaces what the helpers return. Tests that wait for a reload keep a weak Handle to the
 * old manager and watch it turn false. A second fixture keeps the preferences in a folder, so that
 * the stored state can be read from outside the running world.
 */
#include <cstdint>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <climits>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/type_builder.h"
#include "engine/io/preference_store.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/audio/audio_manager.h"
#include "game/data/g.h"
#include "game/flow/fly_coin.h"
#include "game/flow/game_manager.h"
#include "game/flow/result_ui.h"
#include "game/flow/sdk_manager.h"
#include "game/game_types.h"
#include "game/hud/play_ui.h"
#include "game/hud/tips.h"
#include "support/register_once.h"

using game::FlyCoin;
using game::GameManager;
using game::ResultUI;

namespace {

using test::registerOnce;

// The level-start catalogue (level 1 a sun level, level 3 one that shows the fail screen) in a play scene
// with the result panel, the coin template and the money counter's animator.
class Results : public ::testing::Test {
 protected:
  // The fixed seed makes the random rewards and coin positions repeat from run to run. Types are
  // registered and the start preference is written here, before startLevel loads a scene that
  // depends on them.
  explicit Results(std::filesystem::path dataFolder = {}) {
    engine::WorldOptions o;
    o.logToStderr = false;
    o.seed = 11;
    o.dataFolder = std::move(dataFolder);
    o.resourcesRoot = std::string(MISHAP_FIXTURES) + "/results";
    runner = std::make_unique<engine::HeadlessRunner>(o);
    game::registerGameTypes(world().registry());
    registerOnce<ResultUI>(world().registry(), "ResultUI");
    registerOnce<FlyCoin>(world().registry(), "FlyCoin");
    registerOnce<game::Tips>(world().registry(), "Tips");
    prefs().setInt(game::G::LOAD_START_UI, game::G::LOAD_NO);
  }

  engine::World& world() { return runner->world(); }
  engine::PreferenceStore& prefs() { return world().prefs(); }
  GameManager& gm() { return *GameManager::instance; }
  game::PlayUI& hud() { return *gm().playUI; }
  ResultUI& result() { return *gm().resultUI; }
  int money() { return game::G::dc(world()).GetMoney(); }

  // The level goes into the preferences before the load, because the new scene's manager takes it
  // from there. Adding the difference sets the balance exactly, whatever an earlier level in the
  // same test left: with 150 held and 100 wanted, it adds -50.
  void startLevel(int level, int startMoney = 0) {
    prefs().setInt(game::G::LEVEL, level);
    world().loadScene("PlayScene");
    runner->step(2);
    game::G::dc(world()).AddMoney(startMoney - money());
  }
  // The panel comes one second after the call; the extra 0.05 s is three frames of margin.
  void showResult(bool success) {
    gm().ShowResult(success);
    runner->runFor(1.05f);
  }
  std::vector<FlyCoin*> coins() { return world().find("Canvas")->getComponentsInChildren<FlyCoin>(); }
  // A pointer tap in the middle of a button (the canvas is 1:1 with the 1080 x 1920 screen).
  void tap(const engine::Button& button) {
    // Positions count from the canvas's centre, so a button at (0, -300) is pressed at screen
    // point (540, 660). Press and release each get their own frame.
    const engine::Vec3 p = button.object().position();
    const engine::Vec2 screen{540 + p.x, 960 + p.y};
    runner->mouseDown(screen);
    runner->step();
    runner->mouseUp(screen);
    runner->step();
  }
  // A running total, so tests compare it with a count taken beforehand.
  std::uint64_t pulses() { return engine::AndroidBridge::of(world()).pulseCount(); }
  const std::deque<std::string>& sdkEvents() { return game::SDKManager::Sdk(world()).events(); }

  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(Results, TheSuccessPanelComesOneSecondAfterTheWinWithTheHintAndTheLoopGone) {
  engine::SceneObject& audioObject = world().createObject("AudioManager");
  audioObject.addComponent<engine::AudioSource>();
  audioObject.addComponent<engine::AudioSource>();
  game::AudioManager& audio = audioObject.addComponent<game::AudioManager>();
  startLevel(1);
  audio.PlaySfx("BgSfx", std::make_shared<engine::AudioClip>("rain", 1, 1000, std::vector<float>(500)), 0, 1,
                1, true);
  hud().ShowTips(nullptr);
  gm().ShowResult(true);
  // The two runs bracket the delay: at 0.95 s the hint is still up and the panel off, at 1.05 s
  // they have changed places.
  runner->runFor(0.95f);
  EXPECT_FALSE(result().object().activeSelf());
  EXPECT_TRUE(hud().hintBg->activeSelf());
  runner->runFor(0.1f);
  EXPECT_TRUE(result().object().activeSelf());
  EXPECT_TRUE(result().winbg->activeSelf());
  EXPECT_TRUE(result().successPanel->activeSelf());
  EXPECT_FALSE(result().failPanel->activeSelf());
  EXPECT_FALSE(result().failbg->activeSelf());
  EXPECT_FALSE(hud().hintBg->activeSelf());
  EXPECT_FALSE(hud().tipBtn->activeSelf());
  EXPECT_FALSE(hud().tips->object().activeSelf());
  EXPECT_TRUE(hud().moneyIcon->object().activeSelf());
  EXPECT_FALSE(audio.object().findChild("BgSfx")->getComponent<engine::AudioSource>()->isPlaying());
  EXPECT_EQ(gm().gp, game::GamePhase::Start) << "the phase stays";
  EXPECT_THAT(sdkEvents(), ::testing::Contains(R"({"event":"level_completed","level":1})"));
  EXPECT_EQ(money(), 0) << "the reward is paid only by the coin flight";
}

TEST_F(Results, TheRewardIsFiveALevelPlusFiftyPlusAnEvenDrawFromTwoToEight) {
  startLevel(1);
  // Success() works from curLevel at each call, so changing the field is enough and no scene has
  // to be reloaded. For level 1 the base is 55 and the possible rewards are 57, 59, 61 and 63;
  // sixty draws give each of them ample chance to turn up.
  for (const int level : {1, 2, 10, 11}) {
    SCOPED_TRACE(level);
    gm().curLevel = level;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      result().Success();
      seen.insert(result().rewardCash);
      EXPECT_EQ(result().rewardText->text, "+" + std::to_string(result().rewardCash));
    }
    const int base = 5 * level + 50;
    EXPECT_EQ(seen, (std::set<int>{base + 2, base + 4, base + 6, base + 8}));
  }
}

TEST_F(Results, TheNextLevelTapFliesTheRewardHomeAndLoadsTheNextLevel) {
  startLevel(1, 100);
  showResult(true);
  // The reward, both ends of the flight and the pulse count are taken before the tap, since the
  // tap starts the flight and the scene is later replaced.
  const int reward = result().rewardCash;
  const engine::Vec3 from = result().rewardText->object().position();
  const engine::Vec3 target = hud().CollectMoneyPosition();
  engine::Handle<GameManager> first = GameManager::instance;
  const std::uint64_t pulsesBefore = pulses();

  tap(*result().nextlevelbtn);
  const double tappedAt = world().clock().time();
  const std::vector<FlyCoin*> flying = coins();
  // One coin for each full five of the reward: 57 gives 11 coins, 63 gives 12. The remainder is
  // still paid, because the amount does not depend on the coins.
  ASSERT_EQ(flying.size(), static_cast<std::size_t>(reward / 5));
  for (const FlyCoin* c : flying) {
    EXPECT_LE(std::abs(c->startPos.x - from.x), c->range);
    EXPECT_LE(std::abs(c->startPos.y - from.y), c->range);
    EXPECT_EQ(c->startPos.z, from.z);
  }
  // Placed once so far, at the end of the tap's frame: t = (1/60) / 0.5.
  const FlyCoin& one = *flying.front();
  const engine::Vec3 at = one.object().position(), expected = engine::slerp(one.startPos, target, 1.0f / 30);
  EXPECT_NEAR(at.x, expected.x, 1e-3f);
  EXPECT_NEAR(at.y, expected.y, 1e-3f);
  EXPECT_NEAR(at.length(), one.startPos.length() + (target.length() - one.startPos.length()) / 30, 1e-2f)
      << "an arc about the origin: the length goes linearly";

  // Neither a second tap nor a click from code pays again.
  tap(*result().nextlevelbtn);
  result().nextlevelbtn->click();
  EXPECT_EQ(coins().size(), flying.size());
  hud().moneyIcon->object().setLocalPosition({0, 0, 0});  // the coins still land where the icon was

  // The balance is sampled after every frame, so a payment made in parts would leave a third value
  // in the set.
  std::set<int> balances;
  bool placedOnTargetAtThePulse = false;
  while (!coins().empty()) {
    runner->step();
    balances.insert(money());
    // Checks just the first frame in which the counter's animator is on while coins still exist:
    // they must already be at the target, with the balance unchanged.
    if (hud().coinTextAnim->enabled() && !coins().empty() && !placedOnTargetAtThePulse) {
      placedOnTargetAtThePulse = true;
      for (const FlyCoin* c : coins()) {
        EXPECT_NEAR(c->object().position().x, target.x, 1e-3f);
        EXPECT_NEAR(c->object().position().y, target.y, 1e-3f);
      }
      EXPECT_EQ(money(), 100) << "the counter pulses before the money comes";
    }
    // Ends the loop with a failure if a coin never goes away.
    ASSERT_LT(world().clock().time(), 10);
  }
  EXPECT_TRUE(placedOnTargetAtThePulse);
  EXPECT_EQ(pulses() - pulsesBefore, std::uint64_t{flying.size()} + 1)
      << "one at the start, one per coin home";
  EXPECT_EQ(balances, (std::set<int>{100, 100 + reward})) << "the whole reward at once";
  EXPECT_EQ(hud().coinText->text, game::G::FormatNum(100 + reward));
  // A second data centre loads from the same preferences, which shows that the balance was written
  // and not merely held in memory.
  game::DataCenter stored(world().log(), prefs(), world().resources());
  stored.Load();
  EXPECT_EQ(stored.GetMoney(), 100 + reward) << "saved";

  EXPECT_EQ(prefs().getInt(game::G::LEVEL, 1), 2) << "the level reached is stored with the reward";
  // Subtracting the time already spent in the flight stops this run 1.25 s after the tap; the next
  // 0.1 s crosses the 1.3 s mark.
  runner->runFor(static_cast<float>(tappedAt + 1.25 - world().clock().time()));
  EXPECT_TRUE(first) << "the next level waits 1.3 s after the tap";
  runner->runFor(0.1f);
  EXPECT_FALSE(first);
  EXPECT_EQ(prefs().getInt(game::G::LEVEL, 1), 2);
  EXPECT_EQ(gm().curLevel, 2);
  EXPECT_EQ(money(), 100 + reward);
}

TEST_F(Results, ALevelNearTheIntLimitPaysTheMostThereIsAndGoesNoFurther) {
  // For INT_MAX / 5 the product 5 * level is 2147483645 and still fits, but adding 50 passes the
  // limit; for the other two the product itself is too large.
  for (const int level : {INT_MAX / 5, INT_MAX - 1, INT_MAX}) {
    SCOPED_TRACE(level);
    startLevel(level, 100);
    showResult(true);
    EXPECT_EQ(result().rewardCash, INT_MAX);
    EXPECT_EQ(result().rewardText->text, "+" + std::to_string(INT_MAX));
    tap(*result().nextlevelbtn);
    // At one coin per five this reward would need over 429 million coins, so the number of coins
    // is capped while the amount stays whole.
    EXPECT_EQ(coins().size(), static_cast<std::size_t>(ResultUI::kMaxRewardCoins));
    runner->runFor(1.5f);
    const int next = level == INT_MAX ? INT_MAX : level + 1;
    EXPECT_EQ(prefs().getInt(game::G::LEVEL, 1), next);
    EXPECT_EQ(gm().curLevel, next);
    // 100 plus INT_MAX stops at INT_MAX instead of wrapping to a negative balance.
    EXPECT_EQ(money(), INT_MAX);
  }
}

TEST_F(Results, AFailOffersTheRetryWhichKeepsTheMoneyAndTheLevel) {
  startLevel(3, 40);
  // Puts the 40 into the store as well, so that the balance is the same there when the retry
  // reloads the scene.
  game::G::dc(world()).Save();
  showResult(false);
  EXPECT_TRUE(result().failbg->activeSelf());
  EXPECT_TRUE(result().failPanel->activeSelf());
  EXPECT_FALSE(result().successPanel->activeSelf());
  EXPECT_FALSE(result().winbg->activeSelf());
  EXPECT_THAT(sdkEvents(), ::testing::Contains(R"({"event":"level_failed","level":3})"));
  engine::Handle<GameManager> first = GameManager::instance;
  tap(*result().retrybtn);
  // A retry has no delay like the next level's: one frame after the tap the old manager is gone.
  runner->step();
  EXPECT_FALSE(first) << "the play scene reloaded";
  EXPECT_EQ(gm().curLevel, 3);
  EXPECT_EQ(prefs().getInt(game::G::LEVEL, 1), 3);
  EXPECT_EQ(money(), 40);
  EXPECT_FALSE(gm().resultUI->object().activeSelf()) << "a fresh panel";
}

TEST_F(Results, AFlightPaysItsAmountOnceWhateverTheCoinCount) {
  startLevel(1, 5);
  // No coins and a negative count are valid too: they show no coins, yet pay the full 60 at the
  // usual time.
  for (const int count : {0, -2, 12}) {
    SCOPED_TRACE(count);
    const int before = money();
    const std::uint64_t pulsesBefore = pulses();
    engine::Animator& counter = *hud().coinTextAnim;
    counter.setEnabled(false);  // a pulse enables it, so each flight shows its own
    gm().FlyCoins(60, count, {0, 0, 0});
    EXPECT_EQ(coins().size(), static_cast<std::size_t>(std::max(count, 0)));
    // The checks fall at 0.45, 0.55 and 0.65 s, on either side of the landing at 0.5 s and the
    // payment 0.1 s later.
    runner->runFor(0.45f);
    EXPECT_FALSE(counter.enabled()) << "no pulse while the coins fly";
    runner->runFor(0.1f);
    EXPECT_TRUE(counter.enabled()) << "the counter pulsed when they arrived";
    EXPECT_EQ(money(), before) << "before the money comes";
    runner->runFor(0.1f);
    EXPECT_EQ(money(), before + 60);
    runner->step();
    EXPECT_TRUE(coins().empty());
    // One pulse at the start and one for each coin: 12 coins give 13, while 0 and -2 give 1.
    EXPECT_EQ(pulses() - pulsesBefore, static_cast<std::uint64_t>(std::max(count, 0) + 1));
  }
}

TEST_F(Results, AFlightWithoutACanvasPaysNothing) {
  startLevel(1);
  // Renaming the object makes a lookup of "Canvas" fail. The one-second run goes well past the
  // moment a flight would have paid.
  world().find("Canvas")->setName("Screen");
  gm().FlyCoins(60, 3, {0, 0, 0});
  runner->runFor(1);
  EXPECT_EQ(money(), 0);
  EXPECT_TRUE(runner->log().contains(engine::LogLevel::Error, "Canvas"));
}

// The same play scene with the player's data kept in a folder, as the game keeps it.
class ResultsOnDisk : public Results {
 protected:
  // folder() is static because it is called before the base class is constructed.
  ResultsOnDisk() : Results(folder()) {}
  ~ResultsOnDisk() override {
    // The world goes first, so that its preference store is closed before the folder is deleted;
    // the base class would release it only after this body.
    runner.reset();
    std::filesystem::remove_all(folder());
  }
  // The process id keeps test processes that run side by side out of each other's data.
  static std::filesystem::path folder() {
    return std::filesystem::temp_directory_path() / ("mishap-results-" + std::to_string(::getpid()));
  }

  // What a launch after a kill finds: the stored file read by a second store, without a clean save of the
  // first.
  std::pair<int, int> storedLevelAndMoney() {
    engine::Log log;
    log.setStderr(false);
    engine::PreferenceStore stored(folder() / "prefs.sqlite", log);
    // Borrows the live world's resources, so the runner must still exist when this is called.
    game::DataCenter dc(log, stored, world().resources());
    dc.Load();
    return {stored.getInt(game::G::LEVEL, 1), dc.GetMoney()};
  }
};

TEST_F(ResultsOnDisk, TheReachedLevelIsSavedWithTheRewardSoAKillNeverReplaysAPaidLevel) {
  startLevel(1, 100);
  // Gives the store a known starting pair, (1, 100), before the first sample.
  game::G::dc(world()).Save();
  showResult(true);
  const int reward = result().rewardCash;
  engine::Handle<GameManager> first = GameManager::instance;
  tap(*result().nextlevelbtn);
  std::set<std::pair<int, int>> stored;
  // Samples the store after every frame until the old manager is gone. Level and reward must
  // change together: a pair such as (2, 100) would mean a kill at that moment loses the reward,
  // and level 1 with the reward already added would let it be earned twice.
  while (first) {
    runner->step();
    stored.insert(storedLevelAndMoney());
    ASSERT_LT(world().clock().time(), 10);
  }
  EXPECT_EQ(stored, (std::set<std::pair<int, int>>{{1, 100}, {2, 100 + reward}}))
      << "before the coins arrive: the level and no reward; after: the next level with the reward";
}

}  // namespace
