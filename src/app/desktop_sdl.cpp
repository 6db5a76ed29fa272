// The SDL back end's entry points: linked into the browser build and the tests, and the whole of the
// desktop module (mishap_desktop.so) besides the back end itself.

#include "app/desktop_back_end.h"

namespace app {

const DesktopBackEnd& sdlDesktopBackEnd() {
  static const DesktopBackEnd backEnd{
      [](engine::World& world, const engine::DesktopOptions& options) {
        return engine::runDesktop(world, options);
      },
      [](engine::World& world, const std::string& pngPath, engine::DrawnFrame* drawn) {
        return drawn ? engine::screenshot(world, pngPath, *drawn) : engine::screenshot(world, pngPath);
      }};
  return backEnd;
}

}  // namespace app

// What the desktop program looks up in the module by name (kDesktopModuleEntry).
extern "C" __attribute__((visibility("default"))) const app::DesktopBackEnd* mishap_desktop_back_end() {
  return &app::sdlDesktopBackEnd();
}
