// Presenting through SDL's accelerated renderer: the frame goes up as a
// streaming texture and the GPU scales it. Sharp scaling is done the same way
// as our own scaler does it: the frame is drawn at a whole-number size into a
// texture (nearest pixel), which is then drawn smoothly to the picture's size.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backends/sdl/presenter.h"
#include "platform/present/scaler.h"

namespace {

constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER

// The GL renderer's name, or "" where the renderer does not draw with GL.
std::string gl_renderer_name(const SDL_RendererInfo& info) {
  // The prefix also matches SDL's "opengles" and "opengles2"; glGetString means nothing to a
  // renderer of another kind.
  if (std::strncmp(info.name, "opengl", 6) != 0) return "";
  using get_string = const unsigned char* (*)(unsigned);
  // Looked up through SDL, so the program need not link a GL library itself.
  const auto get = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(gl_renderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Without GL the name is empty and matches no rasterizer, so SDL's own flag alone decides.
bool drawn_in_software(const SDL_RendererInfo& info) {
  return (info.flags & SDL_RENDERER_SOFTWARE) || software_rasterizer(gl_renderer_name(info));
}

class renderer_presenter : public presenter {
 public:
  // Takes over the renderer but only borrows the window, which must outlive this object.
  renderer_presenter(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  // Textures belong to their renderer and go first: destroying the renderer frees them, and
  // destroying them after that would touch freed memory.
  ~renderer_presenter() override {
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
  }
  renderer_presenter(const renderer_presenter&) = delete;
  renderer_presenter& operator=(const renderer_presenter&) = delete;

  letterbox draw(const raster& frame, scaling_mode mode) override {
    int out_w = 0, out_h = 0;
    // On failure nothing is drawn and the last box is returned, so the pointer mapping stays
    // usable and show() has nothing new to present.
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0 || !frame_texture(frame)) return box_;
    box_ = place_frame(out_w, out_h, frame.width(), frame.height(), mode);
    int points_w = 0, points_h = 0;
    SDL_GetWindowSize(window_, &points_w, &points_h);
    // An output 1280 pixels wide in a window of 640 points gives 2.0; a width of zero falls back
    // to 1 rather than dividing by it.
    pixels_per_point_ = points_w > 0 ? static_cast<float>(out_w) / static_cast<float>(points_w) : 1.0f;
    // The pitch counts four bytes a pixel with no padding between rows.
    SDL_UpdateTexture(frame_, nullptr, frame.pixels(), frame.width() * 4);
    // The whole output is cleared for each frame, since a presented back buffer's contents cannot
    // be relied on; this also blackens the bars around the picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{box_.x, box_.y, box_.width, box_.height};
    // At an exact multiple, such as 1280x960 from 640x480, nearest pixel is already even and the
    // detour through a second texture is spared.
    const bool whole = box_.width % frame.width() == 0 && box_.height % frame.height() == 0;
    SDL_Texture* upscaled = whole ? nullptr : upscaled_texture(frame);
    if (upscaled) {
      SDL_SetRenderTarget(renderer_, upscaled);
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      // The target must be the window again before the second copy, or the picture would never
      // reach it.
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, upscaled, nullptr, &target);
    } else {
      SDL_RenderCopy(renderer_, frame_, nullptr, &target);
    }
    drawn_ = true;
    return box_;
  }

  void show() override {
    // Presents once for each successful draw; a repeated call does nothing.
    if (drawn_) SDL_RenderPresent(renderer_);
    drawn_ = false;
  }

  float pixels_per_point() const override { return pixels_per_point_; }

 private:
  bool frame_texture(const raster& frame) {
    // Made once, at the first frame's size, and kept: later frames must have that same size.
    if (frame_) return true;
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                               frame.height());
    if (frame_) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    return frame_ != nullptr;
  }

  // The frame at the smallest whole-number size reaching the picture's, to
  // be drawn smoothly down to it (null where the renderer cannot draw into
  // textures: then the frame is drawn straight, nearest pixel).
  SDL_Texture* upscaled_texture(const raster& frame) {
    // Rounds up on both axes and takes the larger: a 1000x750 picture of a 640x480 frame gives 2,
    // so 1280x960 is shrunk to fit.
    const int k = std::max({1, (box_.width + frame.width() - 1) / frame.width(),
                            (box_.height + frame.height() - 1) / frame.height()});
    // Rebuilt only when the factor changes. The factor is stored before the texture is made, so a
    // failure is remembered as null and not retried every frame.
    if (k == upscaled_factor_) return upscaled_;
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    upscaled_ = nullptr;
    upscaled_factor_ = k;
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  frame.width() * k, frame.height() * k);
    // Smoothing applies to the shrinking step only; the frame texture itself is set to nearest
    // pixel.
    if (upscaled_) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
    return upscaled_;
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* upscaled_ = nullptr;
  int upscaled_factor_ = 0;
  letterbox box_ = letterbox::fit(640, 480, 640, 480, true);
  float pixels_per_point_ = 1.0f;
  bool drawn_ = false;
};

}  // namespace

bool software_rasterizer(const std::string& renderer_name) {
  // Lowercased and searched as a substring, as drivers vary the case and add details around the
  // name.
  std::string name = renderer_name;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast"})
    if (name.find(rasterizer) != std::string::npos) return true;
  return false;
}

bool graphics_device_present(const std::string& dev) {
  namespace fs = std::filesystem;
  // With an error code passed in, a missing or unreadable directory ends the search with false
  // instead of throwing.
  std::error_code error;
  if (fs::exists(fs::path(dev) / "nvidiactl", error)) return true;
  for (fs::directory_iterator it(fs::path(dev) / "dri", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Matches entries such as "card0" and "renderD128"; others, such as "by-path", do not count as
    // a device.
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

std::unique_ptr<presenter> make_renderer_presenter(SDL_Window* window, bool vsync, bool accept_software) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  // Null sends the backend to its surface presenter.
  if (!renderer) return nullptr;
  SDL_RendererInfo info{};
  // The name can be asked for only once the renderer exists, so a software one is made first and
  // then dropped. No presenter owns it yet, hence the explicit destroy.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (!accept_software && drawn_in_software(info))) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::make_unique<renderer_presenter>(window, renderer);
}
