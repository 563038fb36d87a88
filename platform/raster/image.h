// Images: frames of 0xAARRGGBB pixels with a handle, as the game loads,
// makes and grabs them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "platform/raster/placement.h"

// Hands out memory zeroed by the system and leaves new elements as they
// come, so an image's blank frame costs nothing until it is drawn in. An
// image's frames keep the size they were made with: a vector grown back
// within its capacity would keep its old values.
template <class T>
struct zeroed_allocator {
  using value_type = T;
  zeroed_allocator() = default;
  template <class U>
  zeroed_allocator(const zeroed_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(std::max<std::size_t>(n, 1), sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
  friend bool operator==(const zeroed_allocator&, const zeroed_allocator&) { return true; }
};
using frame_pixels = std::vector<std::uint32_t, zeroed_allocator<std::uint32_t>>;

// Image pixels are 0xAARRGGBB. A is 0 for a masked (transparent) pixel and
// 255 for an opaque one; glyph images of smooth fonts carry their coverage in A.
struct image {
  int width = 0;
  int height = 0;
  int flags = 0;
  float handle_x = 0.0f;
  float handle_y = 0.0f;
  std::vector<frame_pixels> frames;
  // Where each grabbed frame's pixels that are not fully transparent lie
  // (worked out by raster::grab; a frame not listed may show anywhere).
  std::vector<pixel_box> shown;

  image(int w, int h, int frame_count, int image_flags);
  pixel_box whole_frame() const { return {0, 0, width - 1, height - 1}; }
  pixel_box shown_box(int frame) const {
    return frame < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(frame)] : whole_frame();
  }
  // Pixels written after the image is first drawn go through here (or grab):
  // a frame that showed this image as its backdrop keeps those pixels only
  // while the image's serial stays the same.
  std::uint32_t* pixels(int frame) {
    renew_serial();
    return frames[frame].data();
  }
  const std::uint32_t* pixels(int frame) const { return frames[frame].data(); }
  // Differs from every serial any image has had before.
  std::uint64_t serial() const { return serial_; }
  // Pure black becomes transparent when the image is masked; every other
  // pixel becomes opaque.
  void apply_mask(int frame);

 private:
  void renew_serial();
  std::uint64_t serial_ = 0;
};

// The smallest rectangle holding every pixel of the frame that is not fully
// transparent (empty when there is none).
pixel_box shown_part(const image& img, int frame);
