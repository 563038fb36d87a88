// How the game is shown on a window or screen.
#pragma once

// How the frame is scaled to the window or screen: sharp fills the height with
// the aspect kept (whole-number pixels where that comes within a tenth of
// it, smoothed between them otherwise); whole uses whole-number factors only.
enum class scaling_mode { sharp, whole };

// How the game is shown; kept between runs with the player's settings.
struct display_settings {
  bool full_screen = true;
  scaling_mode scaling = scaling_mode::sharp;
  int window_width = 0, window_height = 0;  // 0: the first opening's size
  bool operator==(const display_settings&) const = default;
};
