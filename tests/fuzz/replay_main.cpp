// Runs the fuzz target once over every file given, or every file under every folder given, so that the
// corpus replays as a plain test in builds without libFuzzer (g++, the sanitizer build). A failing input
// aborts with the target's own report; the file being run is named first.
//
// The inputs run on a thread with a small stack (scripts/fuzz gives libFuzzer the same limit), so that
// recursion as deep as the input is nested overflows on an input small enough to keep in the corpus rather
// than only on a file of hundreds of kilobytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pthread.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStackBytes = 256 * 1024;

int replay(const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    std::fprintf(stderr, "%s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "%s: cannot read\n", file.c_str());
      return 2;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replayed %zu inputs\n", files.size());
  return files.empty() ? 1 : 0;
}

struct Job {
  const std::vector<fs::path>* files;
  int status;
};

void* runJob(void* arg) {
  Job& job = *static_cast<Job*>(arg);
  job.status = replay(*job.files);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg = argv[i];
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(arg)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", arg.c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());  // the same order on every run

  Job job{&files, 0};
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kStackBytes) != 0 ||
      pthread_create(&thread, &attributes, runJob, &job) != 0 || pthread_join(thread, nullptr) != 0) {
    std::fprintf(stderr, "cannot start the replay thread\n");
    return 2;
  }
  pthread_attr_destroy(&attributes);
  return job.status;
}
