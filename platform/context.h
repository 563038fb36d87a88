// The platform's own running state, shared by its service files.
#pragma once

#include <memory>

#include "platform/backend.h"
#include "platform/raster.h"

struct platform_context {
  std::unique_ptr<backend> active;
  raster frame{640, 480};
  long presented = 0;
  long frame_limit = -1;
  bool frame_started = false;
  void (*frame_hook)() = nullptr;
  void (*limit_hook)() = nullptr;
};

platform_context& platform();
// Marks the start of a frame: the backend delivers the input belonging to it.
void start_frame_if_needed();
