/*
 * Checks which paths may take a program's output, and what a write reports and leaves behind when
 * it fails. The fixture gives each test an empty temporary folder and removes it afterwards, and
 * Linux device files stand for the failures that an ordinary folder cannot produce.
 */
#include "engine/io/output_file.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class OutputFile : public ::testing::Test {
 protected:
  OutputFile() {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~OutputFile() override { fs::remove_all(root_); }
  // Initialised before the constructor's body runs, which already uses it.
  fs::path root_ = fs::temp_directory_path() / ("mishap-output-" + std::to_string(::getpid()));
};

TEST_F(OutputFile, OnlyARegularFileOrAPipeMayTakeTheOutput) {
  std::ofstream(root_ / "old.txt") << "old";
  // Nobody reads from this pipe, so a check that opened it for writing in the usual blocking way
  // would hang here.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    bool refused;
  };
  for (const Case& c :
       {Case{root_ / "new.png", false}, Case{root_ / "old.txt", false}, Case{root_ / "pipe", false},
        Case{root_, true}, Case{"/dev/full", true}, Case{"/dev/null", true}, Case{"/proc/version", true}}) {
    SCOPED_TRACE(c.path.string());
    // An empty answer means the path is accepted; otherwise the text gives the reason. A path that
    // does not exist yet is accepted.
    EXPECT_EQ(!engine::notAnOutputFile(c.path).empty(), c.refused) << engine::notAnOutputFile(c.path);
  }
}

TEST_F(OutputFile, AWriteThatFailsSaysWhyAndLeavesNoPartialFile) {
  std::string error;
  EXPECT_TRUE(engine::writeWholeFile(root_ / "picture.png", "PNG bytes", error)) << error;
  std::ifstream in(root_ / "picture.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PNG bytes");

  // A full disk: every byte is refused, at the write or at the close.
  EXPECT_FALSE(engine::writeWholeFile("/dev/full", std::string(100000, 'x'), error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_TRUE(fs::exists("/dev/full"));  // a device is never removed
  // Missing folders are not created on the way; the system's own error text comes back.
  EXPECT_FALSE(engine::writeWholeFile(root_ / "no" / "such" / "folder.png", "x", error));
  EXPECT_EQ(error, "No such file or directory");

  // What a failed write leaves is removed when it is a regular file, and only then.
  std::ofstream(root_ / "partial.png") << "half";
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  engine::removePartialFile(root_ / "partial.png");
  engine::removePartialFile(root_ / "pipe");
  EXPECT_FALSE(fs::exists(root_ / "partial.png"));
  EXPECT_TRUE(fs::exists(root_ / "pipe"));
}

}  // namespace
