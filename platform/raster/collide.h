// Whether two images' opaque pixels meet, covered exactly as drawing covers
// the screen's pixels.
#pragma once

#include "platform/raster/image.h"

// True when an opaque pixel of frame1 placed by its handle at (x1, y1)
// overlaps an opaque pixel of frame2 at (x2, y2), both under the given
// rotation and scale, sampled exactly as draw_image covers screen pixels.
bool images_overlap(const image& img1, int x1, int y1, int frame1, const image& img2, int x2, int y2,
                    int frame2, float rotation, float scale_x, float scale_y);
