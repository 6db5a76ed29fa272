/*
 * Checks the text that an app::TraceWriter puts on a stream, one JSON object to a line. The
 * fixture attaches a writer over a string stream to the world of a headless runner, so that what
 * happens in the world's services ends up as lines, which the tests parse back and compare. Frames
 * advance only when a test steps the runner, which makes the frame and time of a line predictable.
 * The last test needs no world: it writes to a device that refuses data and follows the error from
 * emit to poll.
 */
#include "app/trace.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/io/preference_store.h"
#include "engine/io/trace.h"
#include "game/menus/haptics.h"

namespace {

using nlohmann::json;

// The services a trace listens to each give their line, with the frame, the time and the kind first.
class Trace : public ::testing::Test {
 protected:
  Trace() {
    engine::WorldOptions o;
    o.logToStderr = false;
    runner = std::make_unique<engine::HeadlessRunner>(o);
    writer = std::make_unique<app::TraceWriter>(out);
    writer->attach(runner->world());
  }
  engine::World& world() { return runner->world(); }
  std::vector<nlohmann::ordered_json> lines() const {
    std::vector<nlohmann::ordered_json> result;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
      result.push_back(nlohmann::ordered_json::parse(line));
    return result;
  }
  // The members after frame, time and kind.
  static json fields(const nlohmann::ordered_json& line) {
    // Going through text turns the ordered object into a plain json, whose comparison ignores the
    // order of members, so the expected fields may be listed in any order.
    json rest = json::parse(line.dump());
    for (const char* key : {"frame", "time", "kind"})
      rest.erase(key);
    return rest;
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // writer goes before the world it is attached to and the stream it was given.
  std::ostringstream out;
  std::unique_ptr<engine::HeadlessRunner> runner;
  std::unique_ptr<app::TraceWriter> writer;
};

TEST_F(Trace, EachServiceGivesItsLine) {
  runner->step(3);
  engine::SceneObject& speaker = world().createObject("Speaker");
  auto& source = speaker.addComponent<engine::AudioSource>();
  source.clip = std::make_shared<engine::AudioClip>("drip", 1, 1000, std::vector<float>(100));
  // Half volume lets the two sound cases differ: Play reports 0.5, while PlayOneShot with a scale
  // of 0.5 reports 0.5 * 0.5 = 0.25.
  source.volume = 0.5f;
  struct Case {
    std::function<void()> cause;
    const char* kind;
    json fields;
    bool inTheFrame = false;  // else between frames, as script commands are
  };
  // The cases share one world and run from top to bottom, so the deletion finds the Gain set
  // before it. 0.2f widened to a double is about 0.200000003; expecting exactly 0.2 checks that
  // floats are written in their short form. The lone byte ff is not UTF-8 and must come out as the
  // replacement character.
  const std::vector<Case> cases = {
      {[&] { world().prefs().setInt("Level", 2); }, "pref_written", {{"key", "Level"}, {"value", 2}}},
      {[&] { world().prefs().setFloat("Gain", 0.2f); }, "pref_written", {{"key", "Gain"}, {"value", 0.2}}},
      {[&] { world().prefs().setString("login_time", "-85"); },
       "pref_written",
       {{"key", "login_time"}, {"value", "-85"}}},
      {[&] { world().prefs().deleteKey("Gain"); }, "pref_written", {{"key", "Gain"}, {"value", nullptr}}},
      {[&] { world().log().warning("caf\xc3\xa9 \xff"); },
       "log",
       {{"level", "warning"}, {"text", "caf\xc3\xa9 \xef\xbf\xbd"}}},
      {[&] {
         engine::Trace::emit(world(), "drop", {{"x", 0.2f}, {"resolved", false}});
       },
       "drop",
       {{"x", 0.2}, {"resolved", false}}},
      {[&] { game::Haptics::Feedback(world(), 1.0f); }, "haptic", {{"constant", 3}, {"strength", 1.0}}},
      {[&] { source.Play(); },
       "sound_started",
       {{"source", "Speaker"}, {"clip", "drip"}, {"oneShot", false}, {"volume", 0.5}}},
      {[&] { source.PlayOneShot(source.clip, 0.5f); },
       "sound_started",
       {{"source", "Speaker"}, {"clip", "drip"}, {"oneShot", true}, {"volume", 0.25}}},
      // The load happens at the end of the next frame, and the layout is missing: only the log tells.
      {[&] { world().loadScene("Nothing"); }, "log", nullptr, true},
  };
  for (const Case& c : cases) {
    // Empties the stream so that a line of the same kind from an earlier case cannot be found
    // instead.
    out.str("");
    c.cause();
    runner->step();
    writer->poll();
    const auto got = lines();
    const auto line =
        std::find_if(got.begin(), got.end(), [&](const auto& l) { return l["kind"] == c.kind; });
    ASSERT_NE(line, got.end()) << c.kind << ": " << out.str();
    EXPECT_EQ(std::vector<std::string>(
                  {line->begin().key(), std::next(line->begin()).key(), std::next(line->begin(), 2).key()}),
              std::vector<std::string>({"frame", "time", "kind"}))
        << "frame, time and kind lead every line";
    // The step after the cause has already moved the count on. The first case happens after frame
    // 3, and the count is 4 when this runs, so 4 - 1 = 3 is expected; a line written during that
    // step carries the count itself.
    EXPECT_EQ((*line)["frame"], world().clock().frameCount() - (c.inTheFrame ? 0 : 1))
        << "between frames: the last frame that ran";
    if (!c.fields.is_null()) {
      EXPECT_EQ(fields(*line), c.fields) << c.kind;
    }
  }
}

TEST_F(Trace, FrameAndTimeAreTheFramesInWhichThingsHappen) {
  runner->step(30);
  writer->emit("mark");
  const json line = lines().back();
  EXPECT_EQ(line["frame"], 30);
  EXPECT_DOUBLE_EQ(line["time"].get<double>(), 0.5) << "30 frames of 1/60 s";
  runner->step();
  writer->emit("mark");
  // 31 frames of 1/60 s are 0.51666... s, which rounds to 0.517.
  EXPECT_DOUBLE_EQ(lines().back()["time"].get<double>(), 0.517) << "to the millisecond";
}

TEST_F(Trace, NothingReachesADetachedWriter) {
  writer->detach();
  engine::Trace::emit(world(), "drop", {{"resolved", true}});
  world().prefs().setInt("Level", 3);
  world().log().info("quiet");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(writer->lines(), 0u);
}

TEST(TraceWriting, ALineThatCannotBeWrittenStopsTheWritingAndThePollSaysSo) {
  // Linux's /dev/full opens normally but fails writes with ENOSPC, whose system text is the
  // message expected below.
  std::ofstream full("/dev/full", std::ios::binary);
  ASSERT_TRUE(full.is_open());
  app::TraceWriter writer(full);
  // With nothing written yet, a poll must not throw. The failing emit does not throw either: it
  // records the failure, and the next poll raises it.
  writer.poll();
  writer.emit("run_started", {{"scene", "StartScene"}});
  EXPECT_TRUE(writer.failed());
  EXPECT_EQ(writer.failure(), "No space left on device");
  EXPECT_THROW(writer.poll(), app::TraceWriter::WriteError);
}

}  // namespace
