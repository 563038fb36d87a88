#include "platform/raster/image.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> next_serial{1};
}  // namespace

image::image(int w, int h, int frame_count, int image_flags)
    : width(std::max(0, w)), height(std::max(0, h)), flags(image_flags) {
  // Each frame is made in place: filling one and copying it would touch
  // every new page twice, and a new page costs far more than its bytes.
  frames.reserve(static_cast<std::size_t>(std::max(0, frame_count)));
  for (int i = 0; i < frame_count; ++i) frames.emplace_back(static_cast<std::size_t>(width) * height);
  renew_serial();
}

void image::renew_serial() { serial_ = next_serial.fetch_add(1, std::memory_order_relaxed); }

void image::apply_mask(int frame) {
  constexpr std::uint32_t rgb_bits = 0x00FFFFFF, opaque = 0xFF000000;
  renew_serial();
  const bool masked = flags & 1;
  for (std::uint32_t& p : frames[frame]) {
    const std::uint32_t rgb = p & rgb_bits;
    p = (masked && rgb == 0) ? 0 : (rgb | opaque);
  }
}

pixel_box shown_part(const image& img, int frame) {
  pixel_box box{img.width, img.height, -1, -1};
  const std::uint32_t* px = img.pixels(frame);
  for (int v = 0; v < img.height; ++v)
    for (int u = 0; u < img.width; ++u)
      if (px[v * img.width + u] >> 24) {
        box.x0 = std::min(box.x0, u);
        box.x1 = std::max(box.x1, u);
        box.y0 = std::min(box.y0, v);
        box.y1 = std::max(box.y1, v);
      }
  return box.x1 < 0 ? pixel_box{} : box;
}
