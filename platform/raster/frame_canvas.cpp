/*
 * Turns calls into pixels over a band of rows. draw_at is the single step: it joins a clear with
 * the backdrop after it and keeps shown current, and draw_band repeats it over a band's own
 * indices. What shown says holds only if calls are drawn in list order.
 */
#include "platform/raster/frame_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/raster/prefault.h"

black_pixels::black_pixels(std::size_t count)
    : data_(
          static_cast<std::uint32_t*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(std::uint32_t)))) {
  if (!data_) throw std::bad_alloc();
  populate_for_writing(data_.get(), count * sizeof(std::uint32_t));
}

void black_pixels::release::operator()(std::uint32_t* p) const { std::free(p); }

frame_canvas::frame_canvas(int width, int height)
    : geometry_(width, height),
      pixels_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0))),
      drawn_over_(height) {}

std::size_t frame_canvas::draw_at(const queued_call* calls, std::size_t count, std::size_t i,
                                  kept_backdrop& shown, int row_begin, int row_end) {
  // A frame starts with a clear and the backdrop: both are drawn at once.
  if (starts_backdrop(calls, count, i)) {
    const kept_backdrop now = backdrop_of(calls[i + 1]);
    // Compared before shown is replaced; a null img means no known backdrop, so the rows are drawn
    // whole.
    draw_backdrop(calls[i + 1].call, shown == now && shown.img, row_begin, row_end);
    shown = now;
    return 2;
  }
  draw(calls[i], row_begin, row_end);
  return 1;
}

void frame_canvas::draw_band(const queued_call* calls, std::size_t count,
                             const std::vector<std::uint32_t>& in_band, kept_backdrop shown, int row_begin,
                             int row_end) {
  for (std::size_t k = 0; k < in_band.size(); ++k) {
    const std::size_t i = in_band[k];
    const std::size_t took = draw_at(calls, count, i, shown, row_begin, row_end);
    // Skips the picture only if this band lists it: {0, 1, 5} goes on to 5 after the pair, {0, 5}
    // has nothing to skip.
    if (took == 2 && k + 1 < in_band.size() && in_band[k + 1] == i + 1) ++k;
  }
}

// Leaves drawn_over_ unmarked, so the caller must forget its known backdrop.
void frame_canvas::clear() {
  std::memset(pixels_.data(), 0,
              sizeof(std::uint32_t) * static_cast<std::size_t>(geometry_.width) * geometry_.height);
}
