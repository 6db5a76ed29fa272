#pragma once

#include <string>

#include "engine/backend/sdl/desktop.h"
#include "engine/backend/sdl/screenshot.h"

namespace app {

// The desktop back end as the command line calls it: the window and the screenshots, the only parts of the
// game that need SDL, SDL2_ttf, cairo and librsvg. The desktop program keeps them in a module of their own
// (kDesktopModule) and opens it the first time a window or a screenshot is asked for, so that a headless run
// loads none of those libraries; the browser build and the tests link the back end in.
struct DesktopBackEnd {
  int (*runDesktop)(engine::World& world, const engine::DesktopOptions& options);
  // `drawn` may be null.
  bool (*screenshot)(engine::World& world, const std::string& pngPath, engine::DrawnFrame* drawn);
};

// The module's file name, and the one function it exports, which hands out its entry points.
inline constexpr const char* kDesktopModule = "mishap_desktop.so";
inline constexpr const char* kDesktopModuleEntry = "mishap_desktop_back_end";

// The back end: the linked one, or the module loaded on the first call (beside the program, else in
// ../lib/mishap from it). Null, with the reason in `error` (the places looked in and what the system said),
// when it cannot be loaded.
const DesktopBackEnd* desktopBackEnd(std::string& error);

// The SDL back end's entry points, in this program or in the module that holds them.
const DesktopBackEnd& sdlDesktopBackEnd();

}  // namespace app
