// Shows finished frames in the game's window. The surface presenter scales
// the frame with our own code into the window's surface, which needs no GPU
// driver; the renderer presenter hands it to the GPU as a texture.
#pragma once

#include <memory>
#include <string>

#include "platform/present/letterbox.h"
#include "platform/raster/raster.h"
#include "platform/startup.h"

struct SDL_Window;

class presenter {
 public:
  virtual ~presenter() = default;
  // Draws the frame for the window's present size and says where the picture
  // went, in the drawable's pixels.
  virtual letterbox draw(const raster& frame, scaling_mode mode) = 0;
  // Makes the drawn frame visible.
  virtual void show() = 0;
  // Drawable pixels per window point (more than 1 on a high-density screen).
  virtual float pixels_per_point() const = 0;
};

std::unique_ptr<presenter> make_surface_presenter(SDL_Window* window);
// True for a GL renderer name (GL_RENDERER) of a software rasterizer.
bool software_rasterizer(const std::string& renderer_name);
// True where dev (normally /dev) holds a GPU's device: a DRI card or render
// node, or NVIDIA's control device.
bool graphics_device_present(const std::string& dev);
// Null where SDL has no accelerated renderer for the window or, unless
// accept_software, where its GL draws in software (llvmpipe, softpipe,
// swrast). vsync: presents wait for the display's refresh.
std::unique_ptr<presenter> make_renderer_presenter(SDL_Window* window, bool vsync, bool accept_software);
