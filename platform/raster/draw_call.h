// A drawing call and the state it is made under, as the frame records it.
#pragma once

#include "platform/raster/image.h"

struct draw_state {
  int blend = 1;  // 1 mask, 3 alpha, 4 light
  int r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  float rotation = 0.0f;
  float scale_x = 1.0f, scale_y = 1.0f;
};

// One drawing call with the state it was made under.
struct draw_call {
  enum kind { clear, picture, line, rect };
  kind what = clear;
  const image* img = nullptr;  // picture only
  int frame = 0;
  float x = 0, y = 0;    // picture: handle position; line: start; rect: corner
  float x2 = 0, y2 = 0;  // line: end; rect: width and height
  bool include_end = false;
  draw_state st;
};

// Told of every call drawn, with the state in force (the benchmarks replay a
// frame's draw list through other renderers, the tests through this one).
class draw_recorder {
 public:
  virtual ~draw_recorder() = default;
  virtual void drawn(const draw_call& call) = 0;
};
