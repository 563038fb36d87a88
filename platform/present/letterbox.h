// Where the 640x480 frame sits in a window of any size: scaled up by a whole
// factor where it fits (or as large as the aspect allows), centred, with
// black bars; and the way back from window pixels to game pixels.
#pragma once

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
