#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// The publisher's advertising and analytics SDK as the game sees it: an initialisation and three level
// events. This build has no network; each event becomes one JSON line in a file of the data folder
// ("publisher_events.jsonl"), where tools and tests read it, and the latest are kept in memory for the trace.
// The file never grows past about kFileLimit: at that size it becomes "<file>.1" (replacing the one before)
// and a new one begins.
class PublisherSdk {
 public:
  // An empty file path keeps the events in memory only.
  PublisherSdk(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log) {}

  void initialize();
  void levelStarted(int level) { levelEvent("level_started", level); }
  void levelCompleted(int level) { levelEvent("level_completed", level); }
  void levelFailed(int level) { levelEvent("level_failed", level); }

  bool initialized() const { return initialized_; }
  static constexpr std::size_t kKeptEvents = 256;
  static constexpr std::uintmax_t kFileLimit = 256 * 1024;

  // The latest events (at most kKeptEvents), oldest first, each as its JSON line.
  const std::deque<std::string>& events() const { return events_; }
  // How many events were sent in all; the first kept one is event number sent() - events().size().
  std::uint64_t sent() const { return sent_; }

 private:
  void levelEvent(std::string_view name, int level);
  void append(const std::string& line);

  std::filesystem::path file_;
  Log& log_;
  bool initialized_ = false;
  std::deque<std::string> events_;
  std::uint64_t sent_ = 0;
};

}  // namespace engine
