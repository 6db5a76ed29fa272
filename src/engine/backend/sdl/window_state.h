#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A rectangle of the desktop in window coordinates (SDL's screen coordinates), origin at the top left.
struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// The smallest window the game opens or lets the player make: a quarter of the game's 1080 x 1920 screen,
// where the smallest text still reads.
inline constexpr int kMinimumWindowWidth = 270;
inline constexpr int kMinimumWindowHeight = 480;

// The window as it was when the game closed, kept between launches: its place and size out of full screen,
// and whether it was in full screen. Kept as a text in the preferences:
//   {"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": false}
struct WindowState {
  WindowRect rect;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};
inline constexpr std::string_view kWindowStateKey = "desktop_window";

std::string writeWindowState(const WindowState& state);
// The state from its text, or none when the text is not one (the reason then in *problem): every member
// present with its kind, the size from 1 to 16384 and the place within a million pixels.
std::optional<WindowState> readWindowState(std::string_view text, std::string* problem = nullptr);

// Where a kept window opens on the displays there are now (their usable rectangles, the first the main one):
// its size at least the minimum and no larger than the display it opens on; its place kept while the top
// of the window (where a title bar is grabbed) lies on a display, else centred on the first display.
WindowRect placeWindow(const WindowRect& kept, const std::vector<WindowRect>& displays);

// A size asked for (the command line's, or the default) held to the minimum.
WindowRect atLeastMinimum(WindowRect rect);

}  // namespace engine
