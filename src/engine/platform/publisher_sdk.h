#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// The publisher's advertising and analytics SDK as the game sees it: an initialisation and three level
// events. This build has no network; each event becomes one JSON line in a file of the data folder
// ("publisher_events.jsonl"), where tools and tests read it, and is kept in memory for the trace.
class PublisherSdk {
 public:
  // An empty file path keeps the events in memory only.
  PublisherSdk(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

  void initialize();
  void levelStarted(int level) { levelEvent("level_started", level); }
  void levelCompleted(int level) { levelEvent("level_completed", level); }
  void levelFailed(int level) { levelEvent("level_failed", level); }

  bool initialized() const { return initialized_; }
  // Every event written so far, as its JSON line.
  const std::vector<std::string>& events() const { return events_; }

 private:
  void levelEvent(std::string_view name, int level);
  void append(const std::string& line);

  std::filesystem::path file_;
  Log& log_;
  bool initialized_ = false;
  std::vector<std::string> events_;
};

}  // namespace engine
