// Where a transformed image frame lands on screen, shared by drawing and
// collision so both cover exactly the same pixels.
#pragma once

#include <cstdint>

struct image;

// Screen pixel (px, py) is covered when its centre, mapped back into the
// frame, lands inside it. The mapping back is kept in 32.32 fixed point:
// integer steps make it exact for quarter turns and power-of-two scales, and
// give the same local pixel whichever pixel a walk starts from.
struct placement {
  static constexpr int frac_bits = 32;

  bool visible = false;
  // Candidate screen pixels, inclusive: the transformed frame's bounding box.
  int x_lo = 0, x_hi = -1, y_lo = 0, y_hi = -1;
  // The local pixels that can show, in fixed point, inclusive: the frame, or
  // the part of it that is not fully transparent.
  std::int64_t u_min = 0, u_max = -1, v_min = 0, v_max = -1;
  // Local coordinates of the centre of screen pixel (ref_x, ref_y).
  std::int64_t u_ref = 0, v_ref = 0;
  int ref_x = 0, ref_y = 0;
  // Change of the local coordinates per screen pixel right and down.
  std::int64_t du_dx = 0, dv_dx = 0, du_dy = 0, dv_dy = 0;
  // 1 / du_dx and 1 / dv_dx (0 for a zero step), to find runs without dividing.
  double inv_du_dx = 0, inv_dv_dx = 0;

  // Local fixed-point coordinates of the centre of screen pixel (px, py).
  void locate(int px, int py, std::int64_t& u, std::int64_t& v) const {
    const std::int64_t ox = std::int64_t{px} - ref_x, oy = std::int64_t{py} - ref_y;
    u = u_ref + du_dx * ox + du_dy * oy;
    v = v_ref + dv_dx * ox + dv_dy * oy;
  }
  // Narrows the pixels x0..x1 of row py to those whose centres land inside
  // the frame (a frame is convex, so they are one run) and gives the local
  // coordinates at the new x0. False when none do (or the row leaves the
  // bounding box).
  bool clip_row(int py, int& x0, int& x1, std::int64_t& u, std::int64_t& v) const;
  static int whole(std::int64_t fixed) { return static_cast<int>(fixed >> frac_bits); }
};

// A rectangle of a frame's pixels, inclusive (empty when x1 < x0).
struct pixel_box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// Cosine and sine of an angle in degrees, exact for multiples of 90.
void exact_cos_sin(double degrees, double& c, double& s);

placement place_image(const image& img, double x, double y, float rotation, float scale_x, float scale_y);
// The same, for a caller that already has the rotation's cosine and sine.
placement place_image(const image& img, double x, double y, double c, double s, float scale_x, float scale_y);
// Only the frame's pixels inside box are placed (the rest must be fully
// transparent, so leaving them out changes nothing drawn).
placement place_image(const image& img, double x, double y, double c, double s, float scale_x, float scale_y,
                      const pixel_box& box);
