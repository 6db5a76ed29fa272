/*
 * Writes the window's rectangle and full-screen flag as JSON, reads them back with strict checks,
 * and fits a kept rectangle to the displays there are now. Reading stops at the first member that
 * is absent, of the wrong kind or out of range, so a half-filled state is never returned.
 */
#include "engine/backend/sdl/window_state.h"

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr int kLargestSide = 16384;
constexpr int kFarthestPlace = 1'000'000;
// How much of the window's top must lie on a display for the player to reach it and drag it.
constexpr int kReachableWidth = 64;
constexpr int kReachableHeight = 32;

bool topReachable(const WindowRect& w, const WindowRect& d) {
  // Negative when the window lies wholly beside the display. A window at x 1900, 540 wide,
  // overlaps a display spanning 0 to 1920 by 20, less than the 64 asked, so it does not count as
  // reachable.
  const int overlap = std::min(w.x + w.width, d.x + d.width) - std::max(w.x, d.x);
  return w.y >= d.y && w.y + kReachableHeight <= d.y + d.height &&
         overlap >= std::min(kReachableWidth, w.width);
}

}  // namespace

std::string writeWindowState(const WindowState& s) {
  return nlohmann::json{{"x", s.rect.x},
                        {"y", s.rect.y},
                        {"width", s.rect.width},
                        {"height", s.rect.height},
                        {"fullscreen", s.fullscreen}}
      .dump();
}

std::optional<WindowState> readWindowState(std::string_view text, std::string* problem) {
  auto refuse = [&](std::string why) -> std::optional<WindowState> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, bad text comes back as a discarded value, which the next line
  // refuses.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return refuse("not a JSON object");
  auto whole = [&](const char* key, int low, int high, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    // Compared as long long before narrowing, so 5000000000 is refused instead of being cut to
    // some other int. A number written 540.0 has already failed the integer test above.
    const auto value = it->get<long long>();
    if (value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
  };
  WindowState s;
  for (const auto& [key, low, high, out] : {std::tuple{"x", -kFarthestPlace, kFarthestPlace, &s.rect.x},
                                            std::tuple{"y", -kFarthestPlace, kFarthestPlace, &s.rect.y},
                                            std::tuple{"width", 1, kLargestSide, &s.rect.width},
                                            std::tuple{"height", 1, kLargestSide, &s.rect.height}})
    if (!whole(key, low, high, *out))
      return refuse(std::string(key) + " is not a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high));
  const auto full = j.find("fullscreen");
  if (full == j.end() || !full->is_boolean()) return refuse("fullscreen is not true or false");
  s.fullscreen = full->get<bool>();
  return s;
}

WindowRect atLeastMinimum(WindowRect rect) {
  rect.width = std::max(rect.width, kMinimumWindowWidth);
  rect.height = std::max(rect.height, kMinimumWindowHeight);
  return rect;
}

WindowRect placeWindow(const WindowRect& kept, const std::vector<WindowRect>& displays) {
  // Raised to the minimum first, because the test for a reachable top depends on the width.
  WindowRect w = atLeastMinimum(kept);
  if (displays.empty()) return w;
  const auto on =
      std::find_if(displays.begin(), displays.end(), [&](const WindowRect& d) { return topReachable(w, d); });
  const WindowRect& d = on != displays.end() ? *on : displays.front();
  // A display smaller than the window (another screen than last time) gets the window shrunk to it, but
  // never below the minimum.
  w.width = std::max(kMinimumWindowWidth, std::min(w.width, d.width));
  w.height = std::max(kMinimumWindowHeight, std::min(w.height, d.height));
  // Centred after the shrinking, since the offsets need the final size: 540 x 960 on a 1920 x 1080
  // display at 0, 0 opens at 690, 60. A window whose top is reachable keeps its place even when
  // its size changed.
  if (on == displays.end()) {
    w.x = d.x + (d.width - w.width) / 2;
    w.y = d.y + (d.height - w.height) / 2;
  }
  return w;
}

}  // namespace engine
