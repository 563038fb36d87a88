/*
 * Works out ahead of drawing which rows and column blocks a call may touch, so that each band
 * walks only the calls reaching it. Only a picture can be refused; other calls that miss the frame
 * keep an empty range of rows, which the band lists leave out.
 */
#include "platform/raster/draw_list.h"

namespace {

// Sets the rows and blocks of a picture's call; false when it lands nowhere.
bool place_picture(queued_call& q, frame_geometry frame) {
  const draw_call& call = q.call;
  double c, s;
  exact_cos_sin(call.st.rotation, c, s);
  q.shifted = c == 1 && call.st.scale_x == 1.0f && call.st.scale_y == 1.0f;
  q.serial = call.img->serial();
  if (q.shifted) {
    const shifted_span span(frame.width, 0, frame.height, *call.img, call.x, call.y);
    q.top = span.y0;
    q.bottom = span.y1;
    q.blocks = frame.blocks_between(span.x0, span.x1);
    return true;
  }
  q.where = place_image(*call.img, call.x, call.y, c, s, call.st.scale_x, call.st.scale_y,
                        call.img->shown_box(call.frame));
  if (!q.where.visible) return false;
  q.top = std::clamp(q.where.y_lo, 0, frame.height);
  // y_hi is the last row covered, while bottom is one past it.
  q.bottom = std::clamp(q.where.y_hi + 1, 0, frame.height);
  q.blocks = 0;  // marked row by row as it is drawn
  return true;
}

}  // namespace

bool place_call(queued_call& q, frame_geometry frame) {
  const draw_call& call = q.call;
  // A clear keeps these values, which cover the whole frame.
  q.top = 0;
  q.bottom = frame.height;
  q.blocks = ~std::uint64_t{0};
  switch (call.what) {
    case draw_call::clear: break;
    case draw_call::picture: return place_picture(q, frame);
    case draw_call::line: {
      const int x = round_to_pixel(call.x), y = round_to_pixel(call.y);
      const int x2 = round_to_pixel(call.x2), y2 = round_to_pixel(call.y2);
      q.top = std::clamp(std::min(y, y2), 0, frame.height);
      // The end row counts even when the line leaves out its last pixel, as the range may be too
      // wide but not too narrow. Ends at rows 10 and 4 give top 4 and bottom 11.
      q.bottom = std::clamp(std::max(y, y2) + 1, 0, frame.height);
      q.blocks = frame.blocks_between(std::min(x, x2), std::max(x, x2) + 1);
      break;
    }
    case draw_call::rect:
      q.top = std::clamp(round_to_pixel(call.y), 0, frame.height);
      q.bottom = std::clamp(round_to_pixel(call.y + call.y2), 0, frame.height);
      q.blocks = frame.blocks_between(round_to_pixel(call.x), round_to_pixel(call.x + call.x2));
      break;
  }
  return true;
}
