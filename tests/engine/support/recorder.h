#pragma once

// Test components that write what happens to them into a journal, so that tests can compare orders.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace test {

struct Journal {
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  // Lines that start with the prefix, in order.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  void clear() { lines.clear(); }
};

// Records every lifecycle callback as "<label>.<callback>".
class Recorder : public engine::Component {
 public:
  Recorder() = default;
  // Set up before it is attached, so that its creation is recorded too.
  explicit Recorder(std::string l, Journal* j = nullptr, bool frames = true)
      : label(std::move(l)), journal(j), recordFrames(frames) {}

  std::string label = "r";
  Journal* journal = nullptr;
  bool recordFrames = true;  // update, fixedUpdate and lateUpdate too

  void Ping() { note("Ping"); }
  void Pong() { note("Pong"); }
  void Volume(float level) { note("Volume " + std::to_string(level).substr(0, 4)); }
  void Show(bool on) { note(on ? "Show yes" : "Show no"); }

  static void describe(engine::TypeBuilder<Recorder>& t);

 protected:
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void fixedUpdate() override {
    if (recordFrames) note("fixed");
  }
  void update() override {
    if (recordFrames) note("update");
  }
  void lateUpdate() override {
    if (recordFrames) note("late");
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

  void note(const std::string& what) {
    if (journal) journal->add(label + "." + what);
  }
};

// Options for a quiet world that keeps nothing on disk, its resources in the fixtures (or a folder of them).
inline engine::WorldOptions quietOptions(const std::string& fixtureFolder = {}) {
  engine::WorldOptions o;
  o.logToStderr = false;
  o.seed = 1;
  o.resourcesRoot = std::filesystem::path(MISHAP_FIXTURES);
  if (!fixtureFolder.empty()) o.resourcesRoot /= fixtureFolder;
  return o;
}

// Registers the test components in a world.
void registerTestTypes(engine::Registry& registry);

}  // namespace test
