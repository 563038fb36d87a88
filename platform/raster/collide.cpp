/*
 * Tests whether two placed images share a solid pixel, looking only at the screen area both cover.
 * Each row is cut to the run inside both placements, then the two source positions advance
 * together until a solid pair ends the search.
 */
#include "platform/raster/collide.h"

#include <algorithm>

#include "platform/raster/placement.h"

namespace {

bool opaque(const image& img, int frame, std::int64_t u, std::int64_t v) {
  // Alpha of 128 or more counts as solid, so the faint edges of a smooth glyph do not collide.
  return (img.pixels(frame)[placement::whole(v) * img.width + placement::whole(u)] >> 24) >= 128;
}

bool valid_frame(const image& img, int frame) {
  return frame >= 0 && frame < static_cast<int>(img.frames.size());
}

}  // namespace

bool images_overlap(const image& img1, int x1, int y1, int frame1, const image& img2, int x2, int y2,
                    int frame2, float rotation, float scale_x, float scale_y) {
  if (!valid_frame(img1, frame1) || !valid_frame(img2, frame2)) return false;
  double c, s;
  exact_cos_sin(rotation, c, s);
  const placement a = place_image(img1, x1, y1, c, s, scale_x, scale_y, img1.shown_box(frame1));
  const placement b = place_image(img2, x2, y2, c, s, scale_x, scale_y, img2.shown_box(frame2));
  if (!a.visible || !b.visible) return false;
  const int x_lo = std::max(a.x_lo, b.x_lo), x_hi = std::min(a.x_hi, b.x_hi);
  const int y_lo = std::max(a.y_lo, b.y_lo), y_hi = std::min(a.y_hi, b.y_hi);
  for (int py = y_lo; py <= y_hi; ++py) {
    // The run of pixels both frames cover on this row.
    int run_lo = x_lo, run_hi = x_hi;
    std::int64_t ua, va, ub, vb;
    if (!a.clip_row(py, run_lo, run_hi, ua, va) || !b.clip_row(py, run_lo, run_hi, ub, vb)) continue;
    // Clipping against b may have moved run_lo after ua and va were set. If it went from 10 to 14,
    // a would otherwise be sampled four columns behind b.
    a.locate(run_lo, py, ua, va);
    for (int px = run_lo; px <= run_hi; ++px) {
      if (opaque(img1, frame1, ua, va) && opaque(img2, frame2, ub, vb)) return true;
      ua += a.du_dx;
      va += a.dv_dx;
      ub += b.du_dx;
      vb += b.dv_dx;
    }
  }
  return false;
}
