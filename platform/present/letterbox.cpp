/*
 * Fits a frame into a window in whole pixels, then converts points both ways. The conversions
 * divide by sizes, so they need a box made by fit and the frame size it was given.
 */
#include "platform/present/letterbox.h"

#include <algorithm>

letterbox letterbox::fit(int window_w, int window_h, int frame_w, int frame_h, bool whole_factor) {
  letterbox box;
  // For a 640x480 frame, a 1920x1080 window gives min(3, 2) = 2, so 1280x960; a window smaller
  // than the frame takes the aspect fit.
  if (whole_factor && window_w >= frame_w && window_h >= frame_h) {
    const int factor = std::min(window_w / frame_w, window_h / frame_h);
    box.width = frame_w * factor;
    box.height = frame_h * factor;
  } else if (static_cast<long>(window_w) * frame_h <= static_cast<long>(window_h) * frame_w) {
    box.width = window_w;
    box.height = static_cast<int>(static_cast<long>(window_w) * frame_h / frame_w);
  } else {
    box.height = window_h;
    box.width = static_cast<int>(static_cast<long>(window_h) * frame_w / frame_h);
  }
  // A 1x1 window gives 480 / 640 = 0 rows; at least 1 keeps to_game from dividing by zero.
  box.width = std::max(box.width, 1);
  box.height = std::max(box.height, 1);
  box.x = (window_w - box.width) / 2;
  box.y = (window_h - box.height) / 2;
  return box;
}

void letterbox::to_game(int wx, int wy, int frame_w, int frame_h, int& gx, int& gy) const {
  // The game pixel under the window pixel's centre, so that to_window's
  // pixel always comes back to its game pixel.
  const long dx = wx - x, dy = wy - y;
  gx = static_cast<int>(
      std::clamp<long>((2 * dx + 1) * frame_w / (2L * width) - (dx < 0 ? 1 : 0), 0, frame_w - 1));
  gy = static_cast<int>(
      std::clamp<long>((2 * dy + 1) * frame_h / (2L * height) - (dy < 0 ? 1 : 0), 0, frame_h - 1));
}

void letterbox::to_window(int gx, int gy, int frame_w, int frame_h, int& wx, int& wy) const {
  // Game pixel 2 of 640 in a picture 1280 wide: 5 * 1280 / 1280 = offset 5.
  wx = x + static_cast<int>((2L * gx + 1) * width / (2L * frame_w));
  wy = y + static_cast<int>((2L * gy + 1) * height / (2L * frame_h));
}
