/*
 * Gives a test a private folder to use as a resources root, with helpers to write, read and fill
 * it, and removes it again on destruction. The folder's name combines the process, the running
 * test and a counter, so tests in parallel processes and several objects in one test do not
 * collide.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

#include <gtest/gtest.h>

namespace game {

// A resources root of its own for one test, removed afterwards.
class TempResources {
 public:
  // Must be constructed while a test is running: outside one, current_test_info returns null and
  // the next line would dereference it.
  TempResources() {
    static int counter = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';  // parameterised test names
    root_ = std::filesystem::temp_directory_path() /
            ("mishap-data-" + std::to_string(::getpid()) + "-" + name + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may be left from a run that did not
    // finish.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempResources() {
    std::error_code ignored;
    // Permissions are given back first, as a test may have taken them away and the removal would
    // fail. Both calls take an error code, so the destructor does not throw.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempResources(const TempResources&) = delete;
  TempResources& operator=(const TempResources&) = delete;

  const std::filesystem::path& root() const { return root_; }

  void write(const std::string& file, std::string_view text) const {
    // Binary mode keeps the bytes exactly as given, with no translation of line ends, so tests can
    // compare whole files.
    std::ofstream(root_ / file, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::string read(const std::string& file) const {
    std::ifstream in(root_ / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Copies the fixture catalogues in.
  void copyFixtures() const {
    const std::filesystem::path fixtures = std::filesystem::path(MISHAP_FIXTURES) / "game";
    for (const char* file : {"game_data.json", "game_level_data.json"})
      std::filesystem::copy_file(fixtures / file, root_ / file,
                                 std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace game
