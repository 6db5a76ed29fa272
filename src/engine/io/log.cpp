/*
 * Hands each line to the in-memory capture, then to stderr, the open file and the listener where
 * these are set. The capture is bounded and drops its oldest entry when full, while written_ goes
 * on counting, which lets firstSince turn an earlier count into a place in the capture.
 */
#include "engine/io/log.h"

#include <chrono>
#include <ctime>
#include <iostream>

namespace engine {

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

namespace {
std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  if (captured_.size() == kCaptureLimit) captured_.pop_front();
  captured_.push_back({level, std::string(text)});
  ++written_;
  if (toStderr_) {
    std::cerr << toString(level) << ": " << text << '\n';
  }
  if (file_.is_open()) {
    file_ << timestamp() << ' ' << toString(level) << ": " << text << '\n';
    // Flushed per line, so the lines before a crash of the program are already out of its buffer.
    file_.flush();
  }
  if (listener_) listener_(listenerUser_, captured_.back());
}

bool Log::openFile(const std::string& path) {
  file_.close();
  // Closing a stream with no open file sets its fail bit; this resets that and any error left by
  // the previous file.
  file_.clear();
  file_.open(path, std::ios::app | std::ios::binary);
  if (!file_.is_open()) {
    warning("log: cannot open the log file {}", path);
    return false;
  }
  return true;
}

bool Log::contains(std::string_view text) const {
  for (const auto& e : captured_)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

// With written_ at 10, a mark of 7 and 5 entries held, 3 lines are new and the search starts at
// index 2. If more were written than are held, it starts at the oldest one left. The result points
// into the capture, so it must not be used once that entry is dropped.
const LogEntry* Log::firstSince(std::uint64_t mark, LogLevel level) const {
  // The lines after the mark are the last written_ - mark of the capture (fewer once it was cleared).
  const std::uint64_t after = written_ > mark ? written_ - mark : 0;
  const std::size_t first =
      after >= captured_.size() ? 0 : captured_.size() - static_cast<std::size_t>(after);
  for (std::size_t i = first; i < captured_.size(); ++i)
    if (captured_[i].level == level) return &captured_[i];
  return nullptr;
}

// Both conditions must hold for the same entry; an empty text matches any entry of the level.
bool Log::contains(LogLevel level, std::string_view text) const {
  for (const auto& e : captured_)
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
