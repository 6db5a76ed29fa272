// The desktop program's back end, loaded when a window or a screenshot is first asked for
// (desktop_back_end.h). The module calls into the engine and the game of this program, which exports their
// symbols for it (src/app/CMakeLists.txt), so there is one engine in the process, not a copy in the module.

#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <vector>

#include "app/desktop_back_end.h"
#include "engine/io/resource_root.h"

// The module of an installed game, relative to the folder of the program.
#ifndef MISHAP_INSTALLED_MODULES
#define MISHAP_INSTALLED_MODULES "../lib/mishap"
#endif

namespace app {
namespace {

struct Loaded {
  const DesktopBackEnd* backEnd = nullptr;
  std::string error;
};

Loaded load() {
  const std::filesystem::path self = engine::executablePath();
  const std::filesystem::path folder = self.empty() ? std::filesystem::path(".") : self.parent_path();
  const std::vector<std::filesystem::path> places{
      folder / kDesktopModule, (folder / MISHAP_INSTALLED_MODULES / kDesktopModule).lexically_normal()};
  Loaded out;
  std::string reasons;
  for (const std::filesystem::path& place : places) {
    std::error_code ec;
    if (!std::filesystem::exists(place, ec)) {
      reasons += "\n  " + place.string() + ": not there";
      continue;
    }
    // Every symbol bound now: a module of another build fails here, not in the middle of a frame. Never
    // closed: its code runs until the program ends.
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      reasons += "\n  " + place.string() + ": " + (why ? why : "cannot be loaded");
      continue;
    }
    using Entry = const DesktopBackEnd* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, kDesktopModuleEntry));
    if (!entry) {
      reasons += "\n  " + place.string() + ": has no " + kDesktopModuleEntry;
      continue;
    }
    out.backEnd = entry();
    return out;
  }
  out.error = std::string("the desktop back end (") + kDesktopModule +
              ", which draws the window and the screenshots) cannot be loaded; looked in:" + reasons;
  return out;
}

}  // namespace

const DesktopBackEnd* desktopBackEnd(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.backEnd) error = loaded.error;
  return loaded.backEnd;
}

}  // namespace app
