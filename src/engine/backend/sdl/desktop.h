#pragma once

#include <cstdint>
#include <string>

#include "engine/input/input.h"

namespace engine {

class World;

struct DesktopOptions {
  int windowWidth = 0;   // window pixels; 0 (either side): the largest portrait 9:16 window that fits
  int windowHeight = 0;  // the screen comfortably
  bool fullscreen = false;
  std::string title;  // of the window
  std::string icon;   // a picture under the resources (SVG or PNG, no extension); empty: the system's own
  int maxFrames = 0;  // above 0: close the window after drawing this many frames (automation, timing)
  // A PNG file: when the window closes, its last frame drawn by the software renderer.
  std::string screenshot;
  // Treat the device as a handheld touch screen (on-screen controls show) even without a touch screen.
  bool handheld = false;
};

// Runs a world in a desktop window until the window is closed: the player's mouse, touches and keys go to the
// world's input (in the game's screen pixels, the bars taken away; touches that the window loses are
// cancelled, see TouchFingers), frames are stepped by the real time they
// took (at most 0.1 s each), drawn and shown; the voices of the world's audio system play on the default
// audio device (silently, with one log line, when there is none); haptic pulses of the Android bridge play
// on the first haptic device, when there is one. F11 switches between window and full
// screen. The world's screen size follows the window: the 9:16 picture inside it, in output pixels.
// Returns 0, 1 when no window could be opened (logged), or 2 when the screenshot could not be written. The
// caller then saves by destroying the world.
int runDesktop(World& world, const DesktopOptions& options = {});

// The engine's key for an SDL key code; Key::Unknown for a key the game does not use.
Key keyFromSdlKeycode(std::int32_t keycode);

// The wheel's notches as the game counts them, positive away from the user, from SDL's precise vertical
// amount; a system set to "natural" scrolling reports it flipped, and is turned back.
float wheelNotches(float preciseY, bool flipped);

}  // namespace engine
