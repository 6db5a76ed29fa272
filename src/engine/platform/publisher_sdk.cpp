/*
 * Turns game events into JSON lines, keeps the latest in memory and, when a file is set, appends
 * them there too.
 */
#include "engine/platform/publisher_sdk.h"

#include <fstream>

#include <fmt/format.h>

#include "engine/io/date_time.h"
#include "engine/io/log.h"

namespace engine {

void PublisherSdk::initialize() {
  initialized_ = true;
  append(R"({"event":"init"})");
}

void PublisherSdk::levelEvent(std::string_view name, int level) {
  append(fmt::format(R"({{"event":"{}","level":{}}})", name, level));
}

void PublisherSdk::append(const std::string& line) {
  events_.push_back(line);
  if (events_.size() > kKeptEvents) events_.pop_front();
  ++sent_;
  if (file_.empty()) return;
  std::error_code ec;
  // A missing file makes file_size return the largest value and set ec, so without the ec test the
  // first write would try to rotate nothing.
  if (std::filesystem::file_size(file_, ec) >= kFileLimit && !ec) {
    std::filesystem::path older = file_;
    older += ".1";
    std::filesystem::rename(file_, older, ec);  // replaces the one before
  }
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  if (!out) {
    log_.warning("publisher SDK: cannot write {}", file_.string());
    return;
  }
  out << line << '\n';
}

}  // namespace engine
