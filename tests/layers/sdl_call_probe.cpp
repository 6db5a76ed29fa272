// A call into SDL from a program of the layers below the desktop back end, its header taken from where SDL is
// installed rather than from the include path: the link must fail.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

int main() {
  return SDL_Init(0);
}
