#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string text;  // UTF-8, exactly as written by the caller
};

// The engine log. Every line goes to stderr (unless muted), to the log file once one is opened, and to an
// in-memory capture that tests read. Messages are UTF-8 and written as given; several game messages are
// Chinese and are compared byte for byte.
class Log {
 public:
  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  template <class... Args>
  void info(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  void warning(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  void error(fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  // Appends to this file from now on; returns false (and logs a warning) when it cannot be opened. The file
  // never grows past about kFileLimit: when it reaches it, at the open or while lines are written, it
  // becomes "<path>.1" (replacing the one before) and a new file begins, so that the last lines of two
  // files' worth are kept, across launches.
  bool openFile(const std::string& path);
  void setStderr(bool on) { toStderr_ = on; }

  // The lines kept in memory, the newest: a few hundred levels' worth, so that the capture stops growing
  // early in a long run.
  static constexpr std::size_t kCaptureLimit = 4096;
  static constexpr std::uintmax_t kFileLimit = 1024 * 1024;

  const std::deque<LogEntry>& captured() const { return captured_; }
  void clearCapture() { captured_.clear(); }
  // True when some captured line of this level contains the text.
  bool contains(std::string_view text) const;
  bool contains(LogLevel level, std::string_view text) const;

  // Lines written so far, a mark for firstSince.
  std::uint64_t written() const { return written_; }
  // The first line of this level written after the mark that the capture still holds, or null.
  const LogEntry* firstSince(std::uint64_t mark, LogLevel level) const;

  // Called for every line after it was written; the headless trace listens here. One listener.
  using Listener = void (*)(void* user, const LogEntry& entry);
  void setListener(Listener listener, void* user) {
    listener_ = listener;
    listenerUser_ = user;
  }

 private:
  bool openCurrent();
  void rotate();

  bool toStderr_ = true;
  std::string path_;
  std::ofstream file_;
  std::uintmax_t fileBytes_ = 0;
  std::deque<LogEntry> captured_;  // newest last, at most kCaptureLimit lines
  std::uint64_t written_ = 0;
  Listener listener_ = nullptr;
  void* listenerUser_ = nullptr;
};

}  // namespace engine
