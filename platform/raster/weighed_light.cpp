/*
 * Finds a frame's weighed copy by picture serial and frame number, or on a miss weighs each pixel
 * into a new one.
 */
#include "platform/raster/weighed_light.h"

#include <utility>

#include "platform/raster/pixel_ops.h"

const std::uint32_t* weighed_light_cache::pixels(const image& img, int frame,
                                                 std::shared_ptr<const image>& retired) {
  for (const weighed_picture& w : copies_)
    if (w.serial == img.serial() && w.frame == frame) return w.weighed->pixels(0);
  auto weighed = std::make_shared<image>(img.width, img.height, 1, 0);
  frame_pixels& out = weighed->frames[0];
  const std::uint32_t* in = img.pixels(frame);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = pixel_ops::weighed_light_op::weigh(in[i]);
  weighed_picture& w = copies_[static_cast<std::size_t>(next_)];
  // Slots are refilled in turn, 0 to 3 and then 0 again; a hit does not make a copy last longer.
  next_ = (next_ + 1) % static_cast<int>(copies_.size());
  // Moved out before the slot is overwritten, since waiting calls may still read its pixels; null
  // if the slot was never filled.
  retired = std::move(w.weighed);
  w = {img.serial(), frame, std::move(weighed)};
  return w.weighed->pixels(0);
}
