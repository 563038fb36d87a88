// The software rasterizer: images, the drawing state and every primitive the
// game draws with, into one 32-bit frame. Pure code, no SDL, so tests can
// check it pixel by pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image pixels are 0xAARRGGBB. A is 0 for a masked (transparent) pixel and
// 255 for an opaque one; glyph images of smooth fonts carry their coverage in A.
struct image {
  int width = 0;
  int height = 0;
  int flags = 0;
  float handle_x = 0.0f;
  float handle_y = 0.0f;
  std::vector<std::vector<std::uint32_t>> frames;

  image(int w, int h, int frame_count, int image_flags);
  std::uint32_t* pixels(int frame) { return frames[frame].data(); }
  const std::uint32_t* pixels(int frame) const { return frames[frame].data(); }
  // Pure black becomes transparent when the image is masked; every other
  // pixel becomes opaque.
  void apply_mask(int frame);
};

struct draw_state {
  int blend = 1;  // 1 mask, 3 alpha, 4 light
  int r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  float rotation = 0.0f;
  float scale_x = 1.0f, scale_y = 1.0f;
};

// Told of every image and line drawn, with the state in force (the
// benchmarks replay a frame's draw list through other renderers).
class draw_recorder {
 public:
  virtual ~draw_recorder() = default;
  virtual void image_drawn(const image& img, float x, float y, int frame, const draw_state& st) = 0;
  virtual void line_drawn(float x1, float y1, float x2, float y2, bool include_end, const draw_state& st) = 0;
};

// The frame: 0x00RRGGBB pixels, row by row.
class raster {
 public:
  raster(int width = 640, int height = 480);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* pixels() { return pixels_.data(); }
  const std::uint32_t* pixels() const { return pixels_.data(); }
  std::uint32_t pixel(int x, int y) const { return pixels_[y * width_ + x]; }

  draw_state state;
  draw_recorder* recorder = nullptr;

  void cls();
  // Draws a frame with its handle at (x, y), under the tint, opacity, blend,
  // rotation and scale in force; nearest-pixel sampling.
  void draw_image(const image& img, float x, float y, int frame);
  void draw_line(float x1, float y1, float x2, float y2, bool include_end);
  void draw_rect(float x, float y, float w, float h);
  // Copies the frame's rectangle of the image's size at (x, y) into a frame
  // of the image, applying its mask. Outside the frame reads as black.
  void grab(image& img, int x, int y, int frame) const;

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
};

// True when an opaque pixel of frame1 placed by its handle at (x1, y1)
// overlaps an opaque pixel of frame2 at (x2, y2), both under the given
// rotation and scale, sampled exactly as draw_image covers screen pixels.
bool images_overlap(const image& img1, int x1, int y1, int frame1, const image& img2, int x2, int y2,
                    int frame2, float rotation, float scale_x, float scale_y);
