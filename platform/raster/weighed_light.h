// A picture drawn as white light at full opacity (the stars) is drawn from a
// copy whose colours are weighed by their alpha once, not at every pixel. A
// cache of the last few such copies, each known by its picture's serial.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/raster/draw_call.h"

class weighed_light_cache {
 public:
  // Light, white, at full opacity.
  static bool suits(const draw_state& st) {
    return st.blend == 4 && st.r >= 255 && st.g >= 255 && st.b >= 255 &&
           std::clamp(st.alpha, 0.0f, 1.0f) == 1.0f;
  }
  // The weighed copy of the picture's frame, made now unless it is kept.
  // Making one lets go of the copy made longest ago, handed out in retired
  // for whoever must hold it until the calls drawn from it are drawn.
  const std::uint32_t* pixels(const image& img, int frame, std::shared_ptr<const image>& retired);

 private:
  struct weighed_picture {
    std::uint64_t serial = 0;  // the picture's: no other picture has it
    int frame = 0;
    std::shared_ptr<const image> weighed;
  };
  std::array<weighed_picture, 4> copies_;
  int next_ = 0;  // the one made longest ago
};
