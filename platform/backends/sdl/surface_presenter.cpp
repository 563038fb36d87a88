// Presenting through the window's own surface (shared memory on X11): our
// scaler draws straight into it, so a software GL costs nothing.
#include <SDL.h>

#include "platform/backends/sdl/presenter.h"
#include "platform/present/scaler.h"
#include "platform/raster/prefault.h"

namespace {

// draw fills the window's surface and keeps the box and scale it used; show then puts that surface
// on screen. SDL owns the surface and may replace it when the window is resized, so each draw
// fetches it again and nothing here frees it.
class surface_presenter : public presenter {
 public:
  explicit surface_presenter(SDL_Window* window) : window_(window) {}

  letterbox draw(const raster& frame, scaling_mode mode) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // Without a surface the box of the last draw is returned and drawn_ is left alone.
    if (!surface) return box_;
    box_ = place_frame(surface->w, surface->h, frame.width(), frame.height(), mode);
    int points_w = 0, points_h = 0;
    SDL_GetWindowSize(window_, &points_w, &points_h);
    // A surface 1600 wide in a window 800 points wide gives 2.0; a width of 0 gives 1.0 instead of
    // a division by zero.
    pixels_per_point_ = points_w > 0 ? static_cast<float>(surface->w) / static_cast<float>(points_w) : 1.0f;
    const SDL_PixelFormat* f = surface->format;
    // The scaler writes whole 32-bit pixels, so it may draw straight in only where red, green and
    // blue sit in these bits.
    if (f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF) {
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      // Done only when the pixels' address changes, so a window of steady size does not repeat it
      // every frame.
      if (surface->pixels != populated_) {
        populate_for_writing(surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h);
        populated_ = surface->pixels;
      }
      // SDL's pitch is in bytes and is divided by 4 to count pixels: 2560 becomes 640.
      scaler_.scale(frame.pixels(), frame.width(), frame.height(),
                    static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4,
                    box_);
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      draw_converted(surface, frame);
    }
    drawn_ = true;
    return box_;
  }

  void show() override {
    // Clearing drawn_ afterwards makes a second show without a new draw do nothing.
    if (drawn_) SDL_UpdateWindowSurface(window_);
    drawn_ = false;
  }

  float pixels_per_point() const override { return pixels_per_point_; }

 private:
  // Any other pixel layout: SDL converts while it scales (nearest pixel).
  void draw_converted(SDL_Surface* surface, const raster& frame) {
    // The source surface borrows the frame's pixels without copying them; the const is cast away
    // only for SDL's signature, as the blit just reads them.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.pixels()), frame.width(),
                                           frame.height(), 32, frame.width() * 4, SDL_PIXELFORMAT_RGB888);
    if (!source) return;
    // The blit covers only the box, so the bars around it are blackened here.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect target{box_.x, box_.y, box_.width, box_.height};
    SDL_BlitScaled(source, nullptr, surface, &target);
    SDL_FreeSurface(source);
  }

  SDL_Window* window_;
  frame_scaler scaler_;
  letterbox box_ = letterbox::fit(640, 480, 640, 480, true);
  float pixels_per_point_ = 1.0f;
  const void* populated_ = nullptr;  // the surface's pixels last given their pages
  bool drawn_ = false;
};

}  // namespace

std::unique_ptr<presenter> make_surface_presenter(SDL_Window* window) {
  return std::make_unique<surface_presenter>(window);
}
