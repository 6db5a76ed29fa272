#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"

namespace engine {
class PreferenceStore;
class World;
}  // namespace engine
namespace game {
class GameManager;
enum class GamePhase;
}  // namespace game

namespace app {

// The trace of a headless run: one JSON object a line for every thing that happens, each with the frame,
// the game time and the kind first. The kinds and their fields are listed in docs/automation.md.
//
// attach() listens to the world's services (scene loads, the log, preferences, sounds, haptic pulses) and
// installs the engine trace that the game reports drops, events, background switches and results to;
// poll() looks at what nothing reports (the game manager's phase, the publisher SDK's events) and is called
// after every frame and every script command. The writer must be destroyed (or detached) before the world.
class TraceWriter {
 public:
  // Thrown by poll() once a line could not be written (a full disk): the run stops where it stands.
  class WriteError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  explicit TraceWriter(std::ostream& out) : out_(&out) {}
  // Lines go to `out`; with nullptr they are only kept, when asked (for a script's `expect trace`).
  explicit TraceWriter(std::ostream* out) : out_(out) {}
  ~TraceWriter() { detach(); }
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void attach(engine::World& world);
  void detach();
  // Throws WriteError when a line could not be written since; emit() itself never throws, since the game's
  // own callbacks reach it.
  void poll();
  void emit(std::string_view kind, const nlohmann::json& fields = nlohmann::json::object());

  std::uint64_t lines() const { return lines_; }
  // A line could not be written; no line is written after it.
  bool failed() const { return failed_; }
  const std::string& failure() const { return reason_; }  // the system's reason

  // Keeps every line written from now on, for the script's checks over the trace so far.
  void keepHistory() { keepHistory_ = true; }
  const std::vector<nlohmann::json>& history() const { return history_; }

 private:
  std::ostream* out_;
  engine::World* world_ = nullptr;
  std::shared_ptr<TraceWriter*> self_;  // what the engine trace's sink reaches us through; null once detached
  engine::Handle<game::GameManager> manager_;
  int phase_ = -1;
  std::uint64_t sdkEvents_ = 0;  // events of the SDK traced so far
  std::uint64_t lines_ = 0;
  bool keepHistory_ = false;
  bool failed_ = false;
  std::string reason_;
  std::vector<nlohmann::json> history_;
};

// "Prepare", "Start", "Play", "GameOver" or "DoNothing".
std::string_view phaseName(game::GamePhase phase);

// A preference as the store keeps it (a number or a text), null when the key is absent.
nlohmann::json prefValue(const engine::PreferenceStore& prefs, std::string_view key);

}  // namespace app
