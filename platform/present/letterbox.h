// Where the 640x480 frame sits in a window of any size: scaled up by a whole
// factor where it fits (or as large as the aspect allows), centred, with
// black bars; and the way back from window pixels to game pixels.
#pragma once

#include <cstdint>

struct letterbox {
  int x = 0, y = 0;           // top-left of the picture in the window, pixels
  int width = 0, height = 0;  // size of the picture, pixels
  bool operator==(const letterbox&) const = default;

  // whole_factor: scale by the largest whole number that fits (at least 1);
  // otherwise fill as much of the window as the aspect allows.
  static letterbox fit(int window_w, int window_h, int frame_w, int frame_h, bool whole_factor);
  // A window pixel as a game pixel, clamped to the frame.
  void to_game(int wx, int wy, int frame_w, int frame_h, int& gx, int& gy) const;
  // The window pixel at the centre of a game pixel.
  void to_window(int gx, int gy, int frame_w, int frame_h, int& wx, int& wy) const;
};

// Nearest-pixel scaling of the frame into the picture's rectangle of a 32-bit
// window surface; the bars around it are cleared to black.
void present_scaled(const std::uint32_t* frame, int frame_w, int frame_h, std::uint32_t* window, int window_w,
                    int window_h, int pitch_pixels, const letterbox& box);
