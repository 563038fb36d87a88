#include "platform/present/letterbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

letterbox letterbox::fit(int window_w, int window_h, int frame_w, int frame_h, bool whole_factor) {
  letterbox box;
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
  wx = x + static_cast<int>((2L * gx + 1) * width / (2L * frame_w));
  wy = y + static_cast<int>((2L * gy + 1) * height / (2L * frame_h));
}

void present_scaled(const std::uint32_t* frame, int frame_w, int frame_h, std::uint32_t* window, int window_w,
                    int window_h, int pitch_pixels, const letterbox& box) {
  // Which frame column each picture column shows, worked out once.
  std::vector<int> column(static_cast<std::size_t>(box.width));
  for (int i = 0; i < box.width; ++i)
    column[i] = static_cast<int>(static_cast<long>(i) * frame_w / box.width);
  const bool whole = box.width % frame_w == 0 && box.height % frame_h == 0;
  const int factor = box.width / frame_w;
  int last_source = -1;
  std::uint32_t* last_row = nullptr;
  for (int wy = 0; wy < window_h; ++wy) {
    std::uint32_t* out = window + static_cast<long>(wy) * pitch_pixels;
    const int py = wy - box.y;
    if (py < 0 || py >= box.height) {
      std::memset(out, 0, sizeof(std::uint32_t) * window_w);
      continue;
    }
    const int source = static_cast<int>(static_cast<long>(py) * frame_h / box.height);
    if (source == last_source) {
      std::memcpy(out, last_row, sizeof(std::uint32_t) * window_w);  // a repeated row
      last_row = out;
      continue;
    }
    std::memset(out, 0, sizeof(std::uint32_t) * box.x);
    const std::uint32_t* in = frame + static_cast<long>(source) * frame_w;
    std::uint32_t* picture = out + box.x;
    if (whole) {
      for (int fx = 0; fx < frame_w; ++fx)
        for (int k = 0; k < factor; ++k) *picture++ = in[fx];
    } else {
      for (int i = 0; i < box.width; ++i) picture[i] = in[column[i]];
    }
    const int right = box.x + box.width;
    std::memset(out + right, 0, sizeof(std::uint32_t) * (window_w - right));
    last_source = source;
    last_row = out;
  }
}
