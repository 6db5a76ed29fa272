// The back end linked into the program (the browser build, the tests): nothing to load.

#include "app/desktop_back_end.h"

namespace app {

const DesktopBackEnd* desktopBackEnd(std::string&) {
  return &sdlDesktopBackEnd();
}

}  // namespace app
