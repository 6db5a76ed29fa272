#pragma once

// Running the command line's headless mode from tests: a scratch folder, and what a run printed.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/headless_run.h"

namespace {

// A scratch folder for one test: scripts, traces and the player's data.
class Scratch {
 public:
  Scratch() {
    static int counter = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() / ("mishap-app-" + std::to_string(::getpid()) + "-" +
                                                      test->name() + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / name) << text;
    return (root_ / name).string();
  }
  std::filesystem::path path(const std::string& name) const { return root_ / name; }

 private:
  std::filesystem::path root_;
};

struct Outcome {
  int code = 0;
  std::string out, err;
  // The trace lines (when the trace went to the output).
  std::vector<nlohmann::json> lines() const {
    std::vector<nlohmann::json> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      result.push_back(nlohmann::json::parse(line));
    return result;
  }
  // The first trace line of this kind whose fields include all of `fields`, or null.
  nlohmann::json find(const std::string& kind,
                      const nlohmann::json& fields = nlohmann::json::object()) const {
    for (const auto& line : lines()) {
      if (line["kind"] != kind) continue;
      bool all = true;
      for (const auto& [key, value] : fields.items())
        all = all && line.contains(key) && line[key] == value;
      if (all) return line;
    }
    return nullptr;
  }
};

Outcome run(const app::HeadlessOptions& options) {
  std::ostringstream out, err;
  Outcome r;
  r.code = app::runHeadless(options, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace
