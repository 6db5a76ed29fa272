/*
 * Turns what the world's services report into JSON lines, with emit() as the one place where a
 * line is built, written and kept. attach() hooks in callbacks that call emit() directly, while
 * poll() compares the game's phase and the SDK's event count with what it last saw and emits the
 * differences. A failed write is only recorded by emit() and surfaces as an exception at the next
 * poll(). Most callbacks hold a plain pointer to the writer; the engine trace's sink goes through
 * a weak one, because detach() leaves it in place.
 */
#include "app/trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/io/log.h"
#include "engine/io/preference_store.h"
#include "engine/io/trace.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/publisher_sdk.h"
#include "game/flow/game_manager.h"

namespace app {

std::string_view phaseName(game::GamePhase phase) {
  switch (phase) {
    case game::GamePhase::Prepare:
      return "Prepare";
    case game::GamePhase::Start:
      return "Start";
    case game::GamePhase::Play:
      return "Play";
    case game::GamePhase::GameOver:
      return "GameOver";
    case game::GamePhase::DoNothing:
      return "DoNothing";
  }
  return "Unknown";
}

namespace {

std::string_view soundKind(engine::AudioEvent::Kind kind) {
  switch (kind) {
    case engine::AudioEvent::Kind::Started:
      return "sound_started";
    case engine::AudioEvent::Kind::Stopped:
      return "sound_stopped";
    case engine::AudioEvent::Kind::Paused:
      return "sound_paused";
    case engine::AudioEvent::Kind::Resumed:
      return "sound_resumed";
  }
  return "sound";
}

std::string_view levelName(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Info:
      return "info";
    case engine::LogLevel::Warning:
      return "warning";
    case engine::LogLevel::Error:
      return "error";
  }
  return "info";
}

// The game's numbers are floats: written at float precision, 0.2f reads 0.2 rather than 0.20000000298023224.
nlohmann::json shortFloat(const nlohmann::json& value) {
  // Recurses on a copy, so numbers nested in arrays and objects are shortened too.
  if (value.is_array() || value.is_object()) {
    nlohmann::json out = value;
    for (auto& element : out)
      element = shortFloat(element);
    return out;
  }
  if (!value.is_number_float()) return value;
  const double d = value.get<double>();
  const float f = static_cast<float>(d);
  // Only a double that holds a float exactly is rewritten: 0.2f arrives as 0.20000000298023224,
  // formats as "0.2" and is read back as the double 0.2. A double such as 0.1 equals no float and
  // passes unchanged.
  if (!std::isfinite(f) || static_cast<double>(f) != d) return value;
  return std::stod(fmt::format("{}", f));
}

}  // namespace

nlohmann::json prefValue(const engine::PreferenceStore& prefs, std::string_view key) {
  const auto value = prefs.find(key);
  if (!value) return nullptr;
  return std::visit([](const auto& v) { return nlohmann::json(v); }, *value);
}

namespace {

void onLogLine(void* user, const engine::LogEntry& entry) {
  static_cast<TraceWriter*>(user)->emit("log", {{"level", levelName(entry.level)}, {"text", entry.text}});
}

}  // namespace

void TraceWriter::attach(engine::World& world) {
  // Drops the hooks of an earlier attach() first, so one writer never listens to two worlds.
  detach();
  world_ = &world;
  self_ = std::make_shared<TraceWriter*>(this);

  // The engine trace is a world global that stays with the world; it reaches the writer only while attached.
  std::weak_ptr<TraceWriter*> weak = self_;
  auto sink = [weak](std::string_view kind, const nlohmann::json& fields) {
    if (const auto self = weak.lock(); self && *self) (*self)->emit(kind, fields);
  };
  engine::Trace& trace = world.global<engine::Trace>([&] { return std::make_unique<engine::Trace>(sink); });
  // The factory above runs only when the world has no trace yet; the assignment gives an existing
  // one this writer's sink.
  trace = engine::Trace(sink);

  auto previousLoaded = world.onSceneLoaded;
  world.onSceneLoaded = [this, previousLoaded](const std::string& scene) {
    if (previousLoaded) previousLoaded(scene);
    emit("scene_loaded", {{"scene", scene}});
  };
  world.log().setListener(&onLogLine, this);
  // The value is looked up when the callback runs, so a key absent from the store by then is
  // traced as null.
  world.prefs().onWrite = [this](std::string_view key) {
    emit("pref_written", {{"key", key}, {"value", prefValue(world_->prefs(), key)}});
  };
  // Made now rather than by the first audio source, so that no start is missed.
  engine::AudioSystem::of(world).onEvent = [this](const engine::AudioEvent& e) {
    emit(soundKind(e.kind),
         {{"source", e.objectPath}, {"clip", e.clip}, {"oneShot", e.oneShot}, {"volume", e.volume}});
  };
  engine::AndroidBridge::of(world).setHapticSink([this](int constant, float strength) {
    emit("haptic", {{"constant", constant}, {"strength", strength}});
  });
  // Starts from the current count, so events sent before attaching are not traced.
  if (const auto* sdk = world.findGlobal<engine::PublisherSdk>()) sdkEvents_ = sdk->sent();
}

void TraceWriter::detach() {
  if (!world_) return;
  engine::World& world = *world_;
  *self_ = nullptr;
  self_.reset();
  world.onSceneLoaded = nullptr;
  world.log().setListener(nullptr, nullptr);
  world.prefs().onWrite = nullptr;
  // Uses find() so that detaching does not create an audio system just to clear its callback.
  if (engine::AudioSystem* audio = engine::AudioSystem::find(world)) audio->onEvent = nullptr;
  engine::AndroidBridge::of(world).setHapticSink({});
  world_ = nullptr;
}

void TraceWriter::poll() {
  if (failed_) throw WriteError("a line of the trace could not be written");
  if (!world_) return;
  game::GameManager* manager = game::GameManager::instance.get();
  if (manager != manager_.get()) {
    // A new level (or none): its phase is reported from nothing.
    manager_ = manager;
    phase_ = -1;
  }
  if (manager && static_cast<int>(manager->gp) != phase_) {
    // The first phase seen of a manager has a null `from`; going on from Prepare to Start gives
    // "Prepare" and "Start".
    nlohmann::json fields = {{"from", nullptr}, {"to", phaseName(manager->gp)}};
    if (phase_ >= 0) fields["from"] = phaseName(static_cast<game::GamePhase>(phase_));
    phase_ = static_cast<int>(manager->gp);
    emit("phase_changed", fields);
  }
  if (const auto* sdk = world_->findGlobal<engine::PublisherSdk>()) {
    // Looked at after every frame and command, which send a few events at most: none is dropped unread.
    const auto& events = sdk->events();
    // The number of the oldest event still kept. With 10 sent and 4 kept it is 6, so a writer that
    // has traced 8 goes on at indexes 2 and 3.
    const std::uint64_t firstKept = sdk->sent() - events.size();
    for (sdkEvents_ = std::max(sdkEvents_, firstKept); sdkEvents_ < sdk->sent(); ++sdkEvents_) {
      const std::string& line = events[static_cast<std::size_t>(sdkEvents_ - firstKept)];
      // With exceptions off, text that is not JSON gives a discarded value, which is no object and
      // is wrapped whole under "line" below.
      nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
      if (!event.is_object()) event = {{"line", line}};
      emit("sdk_event", event);
    }
  }
}

void TraceWriter::emit(std::string_view kind, const nlohmann::json& fields) {
  // The ordered type keeps insertion order, which puts frame, time and kind first; fields with
  // those names are skipped below so they cannot overwrite them.
  nlohmann::ordered_json line;
  if (world_) {
    line["frame"] = world_->clock().frameCount();
    // Milliseconds are enough to line things up, and keep the numbers short.
    line["time"] = std::round(world_->clock().time() * 1000) / 1000;
  } else {
    line["frame"] = 0;
    line["time"] = 0.0;
  }
  line["kind"] = kind;
  if (fields.is_object())
    for (const auto& [key, value] : fields.items())
      if (key != "frame" && key != "time" && key != "kind") line[key] = shortFloat(value);
  // Invalid UTF-8, as a log text may hold, is replaced instead of making dump() throw into the
  // game's callbacks.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (out_ && !failed_) {
    *out_ << text << '\n';
    // Flushing each line makes a write error show here rather than lines later, when the buffer
    // fills.
    out_->flush();
    if (!*out_) {
      failed_ = true;
      reason_ = errno != 0 ? std::strerror(errno) : "the stream refused it";
    }
  }
  // Parsed back from the text, so checks see the same values as a reader of the trace; this goes
  // on without a stream or after a failed write.
  if (keepHistory_) history_.push_back(nlohmann::json::parse(text));
  ++lines_;
}

}  // namespace app
