// The pixels of one call over a band of the frame's rows: a clear, a picture
// shifted or mapped through its turn and scale, a line, a rectangle, and a
// clear with the backdrop after it in one pass. Each blend is compiled into
// its own inner loops (pixel_ops).
#pragma once

#include <cstdint>

#include "platform/raster/draw_list.h"

// The frame the kernels draw into, passed by value: a copy of their own,
// which no pixel they write can alias, so its fields are read once.
struct frame_target {
  std::uint32_t* pixels;  // 0x00RRGGBB, row by row
  int width;
  std::uint64_t* drawn_over;  // for each row, the blocks of columns drawn in
  int block_shift;
};

// Draws the call over rows row_begin..row_end-1. A turned or scaled picture
// marks in drawn_over the blocks it draws in, row by row.
void draw_pixels(frame_target frame, const queued_call& q, int row_begin, int row_end);

// A clear and the masked picture after it, over the rows. Where the frame
// shows the same backdrop already (shown_before), only the blocks calls have
// drawn in since are drawn; drawn_over is cleared for the rows.
void draw_backdrop_pixels(frame_target frame, const draw_call& picture, bool shown_before, int row_begin,
                          int row_end);
