/*
 * Plays sources on a headless world stepped one frame at a time and checks what they report after
 * an exact number of frames. A test makes a source through the fixture, sets its public fields,
 * calls a playback method and steps the runner; time(), isPlaying(), oneShotCount() and voices()
 * then show the state. Time moves only when the runner steps, so a call such as Play() or Pause()
 * can be checked before the next frame runs. Step counts are picked to land just before and just
 * after the moment a clip, delay or fade runs out.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio_types.h"
#include "engine/core/type_builder.h"
#include "support/recorder.h"

namespace engine {
namespace {

// A frame is 1/60 s, so 6 frames are 0.1 s and 30 frames are 0.5 s; the step counts below are
// worked out from this.
constexpr double kFrame = HeadlessRunner::kFrameSeconds;
// Wide enough for rounding in summed frame times, yet far below one frame (about 0.0167 s), so
// being a frame early or late still fails.
constexpr double kNear = 1e-4;  // seconds

// A silent-ish mono clip of the given length at 1000 frames a second.
std::shared_ptr<const AudioClip> tone(const std::string& path, double seconds) {
  // The cast cuts off the fraction, so the added half rounds to the nearest sample: 0.44 s gives
  // 440 samples even if the product comes out a hair below 440.
  return std::make_shared<const AudioClip>(
      path, 1, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000 + 0.5), 0.1f));
}

// Gives each test its own runner and world, so sources, log lines and the time scale don't carry
// over from one test to the next.
class AudioPlayback : public ::testing::Test {
 protected:
  // Each call creates another object, so a loop over table rows gets a fresh source per row while
  // those of earlier rows stay in the same world. The default clip of 0.5 s lasts 30 frames at
  // pitch 1.
  AudioSource& source(double clipSeconds = 0.5, SceneObject* parent = nullptr) {
    auto& s = world.createObject("Speaker", parent).addComponent<AudioSource>();
    s.clip = tone("Audio/beep", clipSeconds);
    return s;
  }

  // Must stay above world, which is bound to the runner's own world: members are initialised in
  // the order they are declared.
  HeadlessRunner runner{test::quietOptions()};
  World& world = runner.world();
};

TEST_F(AudioPlayback, IsPlayingFollowsTheClipLengthOverThePitch) {
  struct Row {
    float pitch;
    double clipSeconds;
    int lastFramePlaying;  // the clip plays clipSeconds / pitch
  };
  // The last row: 0.3 s at pitch 1.5 lasts 0.2 s, or 12 frames, so frame 11 is the last in which
  // it plays.
  for (const Row row : {Row{1, 0.5, 29}, Row{2, 0.5, 14}, Row{0.5f, 0.25, 29}, Row{1.5f, 0.3, 11}}) {
    SCOPED_TRACE(::testing::Message() << "pitch " << row.pitch << ", clip " << row.clipSeconds << " s");
    AudioSource& s = source(row.clipSeconds);
    s.pitch = row.pitch;
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // Stops one frame short of the last playing one, and the two steps further down cross the end.
    // For the first row that is frame 28, still playing, then frame 30, where the 0.5 s are used
    // up.
    runner.step(row.lastFramePlaying - 1);
    EXPECT_TRUE(s.isPlaying());
    // time() counts seconds of the clip, not of the game, hence the factor: at pitch 2, 13 frames
    // are 0.217 s of game time but 0.433 s of the clip.
    EXPECT_NEAR(s.time(), (row.lastFramePlaying - 1) * kFrame * row.pitch, kNear);
    runner.step(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);
    EXPECT_TRUE(s.voices().empty());
  }
}

TEST_F(AudioPlayback, PlayAgainRestartsFromTheBeginning) {
  AudioSource& s = source();
  s.Play();
  // 0.4 s into a clip of 0.5 s, so a second run of the same length can only fit if the position
  // went back to zero.
  runner.step(24);
  s.Play();
  EXPECT_EQ(s.time(), 0);
  runner.step(24);  // 0.8 s since the first start: only the restart keeps it going
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 24 * kFrame, kNear);
}

TEST_F(AudioPlayback, PlayDelayedWaitsGameSecondsThenPlaysTheWholeClip) {
  AudioSource& s = source();
  // 0.26 s is 15.6 frames: the source still waits after frame 15 (0.25 s) and starts within frame
  // 16, which leaves about 0.0067 s of that frame for the clip.
  s.PlayDelayed(0.26f);
  runner.step(15);
  EXPECT_TRUE(s.isPlaying());  // waiting counts as playing
  EXPECT_EQ(s.time(), 0);
  EXPECT_TRUE(s.voices().empty());
  runner.step(1);
  EXPECT_NEAR(s.time(), 16 * kFrame - 0.26, kNear);  // the rest of the frame the delay ended in
  ASSERT_EQ(s.voices().size(), 1u);
  // The clip should end at 0.26 + 0.5 = 0.76 s, which lies between frame 45 and frame 46. Had the
  // delay been rounded up to a whole frame, it would end later than that.
  runner.step(29);  // 0.75 s
  EXPECT_TRUE(s.isPlaying());
  runner.step(1);  // 0.767 s
  EXPECT_FALSE(s.isPlaying());

  s.PlayDelayed(0);  // no delay: at once
  EXPECT_EQ(s.voices().size(), 1u);

  // Frame times summed in floats may fall a hair short of a delay of whole frames; it still ends on time.
  s.PlayDelayed(3 * HeadlessRunner::kFrameSeconds);
  runner.step(3);
  EXPECT_EQ(s.voices().size(), 1u);
}

// Asks, from one callback of one frame, for a delayed sound, a delayed call and a timed routine with the same
// delay, and notes the frame in which each of them happens.
class DelayedThree : public Component {
 public:
  enum class From { Update, LateUpdate };
  AudioSource* source = nullptr;
  float delay = 0;
  From from = From::Update;
  // Compared for equality with the frame count, so the request goes out in one frame only and
  // isn't repeated in the frames that follow.
  std::uint64_t askInFrame = 0;
  // Frame numbers; zero means it has not happened yet.
  std::uint64_t called = 0, resumed = 0;

  // All three requests are made back to back in one callback, so they start counting from the same
  // point of the same frame and any difference in the results comes from how each one counts.
  void ask() {
    source->PlayDelayed(delay);
    invoke("Called", delay);
    startRoutine(wait());
  }
  void Called() { called = world().clock().frameCount(); }
  // The name has to match the string passed to invoke(), which finds the method by that name.
  static void describe(TypeBuilder<DelayedThree>& t) { t.operation("Called", &DelayedThree::Called); }

 protected:
  void update() override {
    if (from == From::Update && world().clock().frameCount() == askInFrame) ask();
  }
  void lateUpdate() override {
    if (from == From::LateUpdate && world().clock().frameCount() == askInFrame) ask();
  }

 private:
  Routine wait() {
    // Reads delay when the routine runs, so the field has to be set before ask() is called.
    co_await waitSeconds(delay);
    resumed = world().clock().frameCount();
  }
};

TEST_F(AudioPlayback, ADelayedSoundStartsInTheFrameOfADelayedCallAndARoutineWithTheSameDelay) {
  world.registry().add<DelayedThree>("DelayedThree");
  struct Row {
    float delay;
    int frames;  // after the frame of the request, at 60 frames a second
  };
  // The two callbacks sit at different points of the frame, so a delay that wrongly counts the
  // rest of the asking frame, or skips the next one, shows up in one of them.
  for (const auto from : {DelayedThree::From::Update, DelayedThree::From::LateUpdate})
    for (const Row row : {Row{0.5f, 30}, Row{1.0f, 60}, Row{0.25f, 15}, Row{0.1f, 6},
                          Row{HeadlessRunner::kFrameSeconds, 1}, Row{0.26f, 16}}) {
      SCOPED_TRACE(::testing::Message() << (from == DelayedThree::From::Update ? "update" : "lateUpdate")
                                        << ", " << row.delay << " s");
      AudioSource& s = source();
      auto& asker = s.object().addComponent<DelayedThree>();
      asker.source = &s;
      asker.delay = row.delay;
      asker.from = from;
      // The second step of the loop below is the asking frame, which leaves the new component one
      // full frame before it has to act.
      asker.askInFrame = world.clock().frameCount() + 2;
      std::uint64_t sounded = 0;
      // The request falls in the second step and the sound is due row.frames steps later, so the
      // limit leaves three steps to spare: a late start is recorded with its frame instead of
      // being missed. The loop ends as soon as a voice is heard.
      for (int i = 0; i < row.frames + 5 && sounded == 0; ++i) {
        runner.step();
        if (!s.voices().empty()) sounded = world.clock().frameCount();
      }
      // Lets the clip run on a little, so that its position can be compared with the time since
      // the delay ran out, and gives a late call or routine two more frames to show itself.
      runner.step(2);
      const std::uint64_t due = asker.askInFrame + static_cast<std::uint64_t>(row.frames);
      EXPECT_EQ(asker.resumed, due) << "the routine";
      EXPECT_EQ(asker.called, due) << "the delayed call";
      EXPECT_EQ(sounded, due) << "the sound";
      // For the delay of 0.26 s: 16 frames plus these 2 make 0.3 s since the request, so the clip
      // should stand at 0.04 s.
      const double sinceAsked = static_cast<double>(world.clock().frameCount() - asker.askInFrame) * kFrame;
      EXPECT_NEAR(s.time(), sinceAsked - row.delay, kNear) << "the clip has played since the delay ran out";
    }
}

TEST_F(AudioPlayback, ALoopingClipWrapsUntilLoopIsTurnedOff) {
  AudioSource& s =
      source(0.44);  // not a whole number of frames: each wrap carries the rest of its frame over
  s.loop = true;
  s.Play();
  // One round is 26.4 frames. After 78 frames two rounds (0.88 s) are done and the third stands at
  // 0.42 s. Dropping the remainder at each wrap would leave it behind that.
  runner.step(78);  // 1.3 s
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 1.3 - 2 * 0.44, kNear);
  EXPECT_TRUE(s.voices().at(0).looping);
  s.loop = false;  // read live: it ends at the end of this round
  // The third round ends at 1.32 s, or 79.2 frames: frame 79 still plays and frame 80 is past the
  // end.
  runner.step(1);
  EXPECT_TRUE(s.isPlaying());
  runner.step(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioPlayback, OneShotsOverlapTheMainVoiceAndEndWithTheirOwnClips) {
  AudioSource& s = source(1.0);
  s.Play();
  s.PlayOneShot(tone("Audio/tap", 0.2), 0.5f);
  runner.step(6);  // 0.1 s
  // Two equal sounds started together remain two voices; with the main clip and the tap that makes
  // four.
  s.PlayOneShot(tone("Audio/pick", 0.3));
  s.PlayOneShot(tone("Audio/pick", 0.3));
  EXPECT_EQ(s.voices().size(), 4u);
  runner.step(9);  // 0.25 s: tap is over
  EXPECT_EQ(s.oneShotCount(), 2u);
  // The picks began at frame 6 and last 18 frames, so they end at frame 24. This step reaches
  // frame 27, while the main clip of 1 s has 33 frames left.
  runner.step(12);  // 0.45 s: both picks are over
  EXPECT_EQ(s.oneShotCount(), 0u);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 27 * kFrame, kNear);

  // One-shots alone do not make the source playing.
  AudioSource& effects = source();
  effects.PlayOneShot(tone("Audio/tap", 0.2));
  runner.step();
  EXPECT_FALSE(effects.isPlaying());
  EXPECT_EQ(effects.voices().size(), 1u);
}

TEST_F(AudioPlayback, PauseHoldsEveryVoiceUntilUnPause) {
  AudioSource& s = source();
  s.Play();
  s.PlayOneShot(tone("Audio/tap", 0.3));
  runner.step(6);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());
  // The mixer is given nothing while paused, but the source keeps its position and its one-shots,
  // as the next checks show.
  EXPECT_TRUE(s.voices().empty());
  // Longer than both clips, so either one would be over if time still reached it.
  runner.step(60);
  EXPECT_NEAR(s.time(), 6 * kFrame, kNear);
  EXPECT_EQ(s.oneShotCount(), 1u);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  runner.step(13);  // 19 frames of playing: the one-shot (0.3 s) is over, the main voice goes on
  EXPECT_EQ(s.oneShotCount(), 0u);
  EXPECT_NEAR(s.time(), 19 * kFrame, kNear);

  // A pending delay holds too.
  s.PlayDelayed(0.1f);
  s.Pause();
  runner.step(30);
  s.UnPause();
  // The delay is 6 frames. The 30 paused frames must not count, so after 5 more it is still
  // waiting, and after 7 the clip has begun.
  runner.step(5);
  EXPECT_EQ(s.time(), 0);
  runner.step(2);
  EXPECT_GT(s.time(), 0);
}

TEST_F(AudioPlayback, StopEndsTheMainVoiceItsDelayAndTheOneShots) {
  AudioSource& s = source();
  s.Play();
  s.PlayOneShot(tone("Audio/tap", 0.3));
  runner.step(3);
  // Stopping from the paused state also has to clear the pause, or isPaused() would stay true with
  // nothing left to hold.
  s.Pause();
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isPaused());
  EXPECT_EQ(s.time(), 0);
  EXPECT_EQ(s.oneShotCount(), 0u);

  s.PlayDelayed(0.1f);
  s.Stop();
  // Twice the delay, so a start that had survived Stop() would be heard by now.
  runner.step(12);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.voices().empty());
  s.Pause();  // nothing to hold
  EXPECT_FALSE(s.isPaused());
}

TEST_F(AudioPlayback, StopWithFadeLetsTheVoiceDieAwayWhileTheSourceCountsAsStopped) {
  AudioSource& s = source(0.5);
  s.loop = true;
  // Not 1, so that the checks show the fade scaling the source's own volume instead of starting
  // from full gain.
  s.volume = 0.8f;
  s.Play();
  runner.step(6);
  // Taken just before the stop, to compare with the fading voice: it has to carry on from here and
  // not begin again.
  const double at = s.voices().front().position;
  s.StopWithFade(0.2f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
  std::vector<AudioVoice> heard = s.voices();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].position, at, 1e-9);  // the same voice, where it was: no jump for the mixer
  EXPECT_FLOAT_EQ(heard[0].gain, 0.8f);
  EXPECT_TRUE(heard[0].looping);

  // 0.1 s of the 0.2 s fade are gone, so half of the 0.8 is left.
  runner.step(6);  // half the fade
  heard = s.voices();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].gain, 0.4f, 1e-3);
  world.clock().setTimeScale(0);  // a paused game holds the fade
  runner.step(30);
  EXPECT_NEAR(s.voices().at(0).gain, 0.4f, 1e-3);
  world.clock().setTimeScale(1);

  s.Play();  // a new start plays over the fading voice
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.voices().size(), 2u);
  // The other 0.1 s of the fade. The 30 frames at time scale 0 took nothing off it, and the newly
  // started voice is the one that remains.
  runner.step(6);
  EXPECT_EQ(s.fadingCount(), 0u);
  EXPECT_EQ(s.voices().size(), 1u);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioPlayback, StopWithFadeEndsADelayAtOnceAndStopCutsTheFade) {
  struct Row {
    const char* what;
    bool delayed;
    float seconds;
    std::size_t fading;
  };
  // Only a voice that is being heard can fade. A source still waiting out its delay has none, and
  // a length of zero or NaN ends the voice at once, so those rows expect no fading voice.
  for (const Row row : {Row{"playing", false, 0.3f, 1}, Row{"waiting", true, 0.3f, 0},
                        Row{"no fade", false, 0, 0}, Row{"a NaN fade", false, NAN, 0}}) {
    SCOPED_TRACE(row.what);
    AudioSource& s = source(0.5);
    if (row.delayed)
      s.PlayDelayed(0.1f);
    else
      s.Play();
    s.StopWithFade(row.seconds);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.fadingCount(), row.fading);
    // 0.2 s lies between the two times in the table: past the delay of 0.1 s, so a start that was
    // not cancelled would show, but short of the 0.3 s fade, so in the first row Stop() still has
    // a voice to cut.
    runner.step(12);
    EXPECT_FALSE(s.isPlaying()) << "a delay that was stopped does not start";
    s.Stop();
    EXPECT_TRUE(s.voices().empty());
  }
}

TEST_F(AudioPlayback, PlaybackFollowsTheGamesTimeScale) {
  AudioSource& playing = source();
  AudioSource& waiting = source();
  playing.Play();
  // The delay is 3 frames, so after 6 frames this source has played for 3, or 0.05 s, before the
  // game is halted.
  waiting.PlayDelayed(0.05f);
  runner.step(6);
  world.clock().setTimeScale(0);
  runner.step(120);
  EXPECT_TRUE(playing.isPlaying());
  EXPECT_NEAR(playing.time(), 6 * kFrame, kNear);
  EXPECT_NEAR(waiting.time(), 6 * kFrame - 0.05, kNear);
  world.clock().setTimeScale(2);
  // Three frames at double speed are worth six, which added to the first six gives twelve; the 120
  // halted frames add nothing.
  runner.step(3);
  EXPECT_NEAR(playing.time(), 12 * kFrame, kNear);
}

TEST_F(AudioPlayback, LeavingTheActiveHierarchyStopsEveryVoiceForGood) {
  // Pairs each way of becoming inactive with the step that undoes it. The lambdas capture nothing,
  // so they convert to plain function pointers, and they take both objects because some act on the
  // parent and others on the source.
  struct Row {
    const char* label;
    void (*leave)(SceneObject& parent, AudioSource& s);
    void (*back)(SceneObject& parent, AudioSource& s);
  };
  const Row table[] = {
      {"parent deactivated", [](SceneObject& p, AudioSource&) { p.setActive(false); },
       [](SceneObject& p, AudioSource&) { p.setActive(true); }},
      {"own object deactivated", [](SceneObject&, AudioSource& s) { s.object().setActive(false); },
       [](SceneObject&, AudioSource& s) { s.object().setActive(true); }},
      {"source disabled", [](SceneObject&, AudioSource& s) { s.setEnabled(false); },
       [](SceneObject&, AudioSource& s) { s.setEnabled(true); }},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.label);
    SceneObject& parent = world.createObject("Manager");
    AudioSource& s = source(0.5, &parent);
    // A looping voice has no end of its own, so if it is gone, leaving is what stopped it.
    s.loop = true;
    s.Play();
    s.PlayOneShot(tone("Audio/tap", 0.3));
    runner.step(3);
    row.leave(parent, s);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0u);
    s.Play();  // refused while inactive
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(world.log().contains(LogLevel::Warning, "Play() on a source that is not active and enabled"));
    // Becoming active again must not revive the old voices or carry out the refused Play(); the
    // source stays silent until it is asked again.
    row.back(parent, s);
    runner.step(3);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.voices().empty());
  }
}

TEST_F(AudioPlayback, PlayOnAwakeStartsTheClipEachTimeTheSourceWakes) {
  SceneObject& o = world.createObject("Jingle");
  // The object is inactive before the component is added, so the clip and playOnAwake can be set
  // before the source wakes. On an active object it would wake too early to see them.
  o.setActive(false);
  auto& s = o.addComponent<AudioSource>();
  s.clip = tone("Audio/jingle", 0.5);
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  runner.step(12);
  o.setActive(false);
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  // The second wake starts the clip afresh instead of going on from the 0.2 s reached before.
  EXPECT_EQ(s.time(), 0);
}

TEST_F(AudioPlayback, VolumeMuteAndPitchShapeTheVoicesTheMixerSees) {
  AudioSource& s = source();
  s.volume = 0.5f;
  s.pitch = 1.5f;
  s.loop = true;
  s.Play();
  // The one-shot's own volume is multiplied by the source's: 0.5 * 0.5 gives the 0.25 checked
  // below. The main voice comes first in voices(), the one-shot after it.
  s.PlayOneShot(tone("Audio/tap", 0.3), 0.5f);
  runner.step(2);
  auto v = s.voices();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].clip, s.clip);
  EXPECT_FLOAT_EQ(v[0].gain, 0.5f);
  EXPECT_FLOAT_EQ(v[1].gain, 0.25f);
  EXPECT_FLOAT_EQ(v[0].pitch, 1.5f);
  EXPECT_FLOAT_EQ(v[1].pitch, 1.5f);
  EXPECT_TRUE(v[0].looping);
  EXPECT_FALSE(v[1].looping);
  EXPECT_FALSE(v[0].oneShot);
  EXPECT_TRUE(v[1].oneShot);
  // Positions are in samples of the clip: 2 frames at pitch 1.5 are 0.05 s, which at 1000 a second
  // is 50.
  EXPECT_NEAR(v[0].position, 2 * kFrame * 1.5 * 1000, 1e-3);  // frames
  EXPECT_NEAR(v[1].position, v[0].position, 1e-3);

  s.mute = true;  // silent, but time goes on
  runner.step(2);
  v = s.voices();
  EXPECT_EQ(v[0].gain, 0);
  EXPECT_EQ(v[1].gain, 0);
  EXPECT_NEAR(v[0].position, 4 * kFrame * 1.5 * 1000, 1e-3);

  s.mute = false;
  // Gains are worked out from the fields when voices() is called, so this shows without a step;
  // above 1 the volume is capped at 1.
  s.volume = 3;
  EXPECT_FLOAT_EQ(s.voices()[0].gain, 1);
  s.pitch = -1;  // no backwards playback: it holds
  const double held = s.time();
  runner.step(5);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), held);
}

TEST_F(AudioPlayback, PlayingWithoutAClipWarnsAndDoesNothing) {
  // Made by hand because the fixture's source() would give it a clip.
  auto& s = world.createObject("Empty").addComponent<AudioSource>();
  s.Play();
  s.PlayOneShot(nullptr);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.oneShotCount(), 0u);
  EXPECT_TRUE(world.log().contains(LogLevel::Warning, "Play() without a clip"));
  EXPECT_TRUE(world.log().contains(LogLevel::Warning, "PlayOneShot() without a clip"));
}

// A paused game (time scale 0) holds its sounds where they are; a source of the interface plays on in real
// time, so that the pause panel's buttons are heard.
TEST_F(AudioPlayback, APausedGameHoldsItsSoundsButNotTheInterfaces) {
  // Clips of 2 s outlast the 42 frames stepped here, so neither source can stop by reaching its
  // end.
  AudioSource& level = source(2);
  AudioSource& ui = source(2);
  ui.unscaledTime = true;
  level.Play();
  ui.Play();
  runner.step(6);
  world.clock().setTimeScale(0);
  const double held = level.time();
  runner.step(30);
  EXPECT_EQ(level.time(), held);
  EXPECT_TRUE(level.isPlaying()) << "held, not paused or stopped";
  // 6 frames at normal speed and the 30 during which the game stood still.
  EXPECT_NEAR(ui.time(), 36 * kFrame, kNear);
  world.clock().setTimeScale(1);
  runner.step(6);
  EXPECT_NEAR(level.time(), held + 6 * kFrame, kNear) << "and goes on from there";
}

}  // namespace
}  // namespace engine
