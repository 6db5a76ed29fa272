#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// What the game reports for the headless trace: a kind ("drop", "event_fired"...) and a JSON object of
// fields. The trace lives as a world global that the command line makes when it writes a trace; without it
// the game's calls do nothing, so a call costs a look-up:
//
//   engine::Trace::emit(world(), "background_switched", {{"from", 0}, {"to", 1}});
//
// The kinds and their fields are listed in docs/automation.md.
class Trace {
 public:
  using Sink = std::function<void(std::string_view kind, const nlohmann::json& fields)>;

  explicit Trace(Sink sink) : sink_(std::move(sink)) {}

  void write(std::string_view kind, const nlohmann::json& fields) const;

  // Passes the fields to the world's trace, if it has one. A template so that the bottom layer needs no
  // world: World::findGlobal is all it uses.
  template <class W>
  static void emit(W& world, std::string_view kind, const nlohmann::json& fields) {
    if (const Trace* trace = world.template findGlobal<Trace>()) trace->write(kind, fields);
  }

 private:
  Sink sink_;
};

}  // namespace engine
