/*
 * Fans each log line out to the memory capture, stderr, the open file and the listener, in that
 * order, and keeps the file bounded by size. Opening goes through openFile, which sets the path
 * that openCurrent and rotate then work on. The running byte count starts from the size on disk
 * and grows with each line written, so no write has to query the file system.
 */
#include "engine/io/log.h"

#include <chrono>
#include <ctime>
#include <filesystem>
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
  // Evicting before the push holds the capture at 4096 lines; evicted lines still count in
  // written_, which firstSince relies on.
  if (captured_.size() == kCaptureLimit) captured_.pop_front();
  captured_.push_back({level, std::string(text)});
  ++written_;
  if (toStderr_) {
    std::cerr << toString(level) << ": " << text << '\n';
  }
  if (file_.is_open()) {
    const std::string line = fmt::format("{} {}: {}\n", timestamp(), toString(level), text);
    file_ << line;
    file_.flush();
    fileBytes_ += line.size();
  }
  if (listener_) listener_(listenerUser_, captured_.back());
  // Checked after the write, so the line that crosses the limit stays whole in the old file.
  if (file_.is_open() && fileBytes_ >= kFileLimit) rotate();
}

bool Log::openFile(const std::string& path) {
  path_ = path;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size >= kFileLimit) {
    rotate();
    return file_.is_open();
  }
  return openCurrent();
}

bool Log::openCurrent() {
  // Closing a stream that is not open sets its fail bit, hence the clear.
  file_.close();
  file_.clear();
  file_.open(path_, std::ios::app | std::ios::binary);
  if (!file_.is_open()) {
    // This re-enters write with the file closed, so it skips the file and cannot rotate again.
    warning("log: cannot open the log file {}", path_);
    return false;
  }
  std::error_code ec;
  fileBytes_ = std::filesystem::file_size(path_, ec);
  if (ec) fileBytes_ = 0;
  return true;
}

void Log::rotate() {
  file_.close();
  std::error_code ec;
  std::filesystem::rename(path_, path_ + ".1", ec);  // replaces the older one
  openCurrent();
  if (ec) fileBytes_ = 0;  // it could not be set aside: try again after another file's worth
}

bool Log::contains(std::string_view text) const {
  for (const auto& e : captured_)
    if (e.text.find(text) != std::string::npos) return true;
  return false;
}

// The pointer refers into the capture and dangles once that line is evicted or cleared.
const LogEntry* Log::firstSince(std::uint64_t mark, LogLevel level) const {
  // The lines after the mark are the last written_ - mark of the capture (fewer once it was cleared).
  const std::uint64_t after = written_ > mark ? written_ - mark : 0;
  // With 5000 written, mark 4998 and 4096 captured, after is 2 and the scan starts at index 4094.
  const std::size_t first =
      after >= captured_.size() ? 0 : captured_.size() - static_cast<std::size_t>(after);
  for (std::size_t i = first; i < captured_.size(); ++i)
    if (captured_[i].level == level) return &captured_[i];
  return nullptr;
}

bool Log::contains(LogLevel level, std::string_view text) const {
  for (const auto& e : captured_)
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
