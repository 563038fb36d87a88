// The software rasterizer: images, the drawing state and every primitive the
// game draws with, into one 32-bit frame. Pure code, no SDL, so tests can
// check it pixel by pixel.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/placement.h"

class shared_parts;

// A frame's pixels, black to begin with. They come zeroed from the system,
// their pages given in one go, not written over with zeros page by page
// (touching a new page costs far more than writing its bytes).
class black_pixels {
 public:
  explicit black_pixels(std::size_t count);
  std::uint32_t* data() const { return data_.get(); }
  std::uint32_t& operator[](std::size_t i) const { return data_[i]; }

 private:
  struct release {
    void operator()(std::uint32_t* p) const;
  };
  std::unique_ptr<std::uint32_t[], release> data_;
};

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

// The frame: 0x00RRGGBB pixels, row by row.
//
// A frame may keep its calls in a list and draw them later, split into
// horizontal bands drawn at once by the caller and the helper threads: when
// its pixels are next read, or behind the caller's back once it asks.
// Meanwhile a helper thread draws the list's first calls whole as they come,
// and the bands take the rest. Every pixel depends only on the calls covering
// it, in their order, so the result is the same byte for byte as drawing each
// call as it comes.
class raster {
 public:
  raster(int width = 640, int height = 480);
  raster(raster&& other) noexcept;
  raster& operator=(raster&& other) noexcept;
  ~raster();

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* pixels() {
    finish();
    forget_backdrop();  // the caller may write anywhere
    return pixels_.data();
  }
  const std::uint32_t* pixels() const {
    finish();
    return pixels_.data();
  }
  std::uint32_t pixel(int x, int y) const {
    finish();
    return pixels_[y * width_ + x];
  }

  draw_state state;
  draw_recorder* recorder = nullptr;

  void cls();
  // Draws a frame with its handle at (x, y), under the tint, opacity, blend,
  // rotation and scale in force; nearest-pixel sampling. The image must stay
  // as it is until the frame is next read.
  void draw_image(const image& img, float x, float y, int frame);
  void draw_line(float x1, float y1, float x2, float y2, bool include_end);
  void draw_rect(float x, float y, float w, float h);
  // Copies the frame's rectangle of the image's size at (x, y) into a frame
  // of the image, applying its mask. Outside the frame reads as black.
  void grab(image& img, int x, int y, int frame) const;

  // Keeps calls until the pixels are read and then draws them in bands.
  // split_row: two bands meeting at that row (-1 lets the frame choose).
  void draw_in_bands(bool on, int split_row = -1);
  // Draws whatever calls are waiting.
  void finish() const;
  // How many pixels the calls since the last clear could touch, by the
  // rectangles they reach (the clear's whole frame included): as a frame
  // starts, a measure of the work the one before it took.
  std::uint64_t area_since_clear() const { return area_since_clear_; }
  // A frame whose calls reach this many pixels (smoke trails, explosions and
  // rockets; the title and the ring come to about 1.1 million) has its bands
  // shared by up to heavy_helpers helper threads (every one, unless told
  // otherwise). A lighter one's are shared by the caller and one helper, or
  // by two helpers when drawn behind the caller's back: waking more costs it
  // more than they save.
  static constexpr std::uint64_t heavy_area = 1'300'000;
  void share_heavy_bands_with(int heavy_helpers) { heavy_helpers_ = heavy_helpers; }
  int heavy_band_helpers() const { return heavy_helpers_; }
  bool drawing_in_bands() const { return banded_; }
  // Starts drawing the waiting calls on the helper thread and returns; the
  // next read of the pixels, or call of finish, waits for them. Calls made
  // meanwhile wait for the next frame.
  void finish_later();
  // Draws a call made before (on this frame or another), as the call's own
  // function would.
  void draw(const draw_call& call);
  // Holds a picture until the calls waiting now are drawn, for a caller that
  // may let go of it sooner.
  void keep_until_drawn(std::shared_ptr<const image> picture);

 private:
  // A call as it waits: a picture keeps where it lands, worked out once for
  // both bands.
  struct queued {
    draw_call call;
    bool shifted = false;  // neither turned nor scaled
    placement where;
    int top = 0, bottom = 0;   // the rows it may touch: top .. bottom - 1
    std::uint64_t blocks = 0;  // the column blocks it may touch, one bit each (0: marked as drawn)
    std::uint64_t serial = 0;  // the picture's, when the call was made
    const std::uint32_t* weighed = nullptr;  // white light at full opacity: the picture weighed by its alpha
  };
  // A picture drawn as white light at full opacity (the stars) is drawn from
  // a copy whose colours are weighed by their alpha once, not at every pixel.
  struct weighed_picture {
    std::uint64_t serial = 0;  // the picture's: no other picture has it
    int frame = 0;
    std::shared_ptr<const image> weighed;
  };
  const std::uint32_t* weighed_light(const image& img, int frame);
  // A clear and an unturned masked picture after it, drawn as one: where no
  // call has drawn since, the frame still shows it.
  struct backdrop {
    const image* img = nullptr;  // none: the frame shows no known backdrop
    std::uint64_t serial = 0;
    int frame = 0;
    float x = 0, y = 0;
    int r = 0, g = 0, b = 0;
    bool operator==(const backdrop&) const = default;
  };
  // A picture neither turned nor scaled, masked: after a clear, a backdrop.
  static bool masks_unmoved(const queued& picture);
  static bool starts_backdrop(const queued* calls, std::size_t count, std::size_t i);
  // Marks the blocks of columns the call drew in, over the rows.
  void mark_drawn_over(const queued& q, int row_begin, int row_end) const;
  static backdrop backdrop_of(const queued& picture);
  draw_state state_now() const;
  // A call's place: at the end of the waiting list, or drawn at once.
  queued& new_call();
  // Works out where the call lands, then lets it wait or draws it.
  void settle(queued& q);
  void count_area(const queued& q);
  void run(const queued& q, int row_begin, int row_end) const;
  void run_as_it_comes(const queued& q);
  void run_waiting_clear() const;
  // Draws calls[i] over the rows, with the backdrop picture after it when it
  // starts one; gives how many calls that took.
  std::size_t run_at(const queued* calls, std::size_t count, std::size_t i, backdrop& shown, int row_begin,
                     int row_end) const;
  void run_list(const std::vector<queued>& calls, const std::vector<std::uint32_t>& in_band, backdrop shown,
                int row_begin, int row_end) const;
  void draw_backdrop(const draw_call& picture, bool shown_before, int row_begin, int row_end) const;
  void forget_backdrop() const;
  // Behind the caller's back, it takes no part in the bands: it makes the
  // next frame's calls meanwhile.
  void start_drawing(bool behind_caller) const;
  // Waits for the bands, then lets go of the calls they drew.
  void finish_bands() const;
  // The helper thread drawing the waiting calls whole while more come.
  struct early_drawing;
  void start_early();
  void publish_early();
  void stop_early() const;
  void draw_early() const;
  void band_rows(int band, int& row_begin, int& row_end) const;
  int band_of_row(int row) const;
  std::uint64_t blocks_between(int x0, int x1) const;

  // Read by the helper threads at every call they draw, so kept off the
  // cache lines the caller writes as it makes calls: where two cores share no
  // cache, each such line went back and forth between them at every call.
  alignas(64) int width_, height_;
  mutable black_pixels pixels_;  // drawn into by finish()
  int fixed_split_ = -1;
  int block_shift_ = 0;  // a block is 1 << block_shift_ columns
  // For each row, the blocks of columns calls have drawn in.
  mutable std::vector<std::uint64_t> drawn_over_;
  std::unique_ptr<early_drawing> early_;
  // The calls being drawn in bands, and for each band the calls that reach
  // it: set only while no helper draws.
  mutable std::vector<queued> drawing_;
  mutable std::vector<std::vector<std::uint32_t>> in_band_;
  // The caller's own.
  alignas(64) bool banded_ = false;
  mutable std::vector<queued> waiting_;
  queued one_call_;                     // drawn as it comes
  mutable bool clear_waiting_ = false;  // a clear drawn as it came waits for the call after it
  mutable std::vector<std::shared_ptr<const image>> kept_;
  // What the calls being drawn in bands hold.
  mutable std::vector<std::shared_ptr<const image>> drawing_kept_;
  mutable std::unique_ptr<shared_parts> bands_;
  // The backdrop the frame shows wherever no call has drawn since.
  mutable backdrop shown_;
  std::uint64_t area_since_clear_ = 0;
  int heavy_helpers_;
  std::array<weighed_picture, 4> weighed_;
  int next_weighed_ = 0;  // the one made longest ago
};

// True when an opaque pixel of frame1 placed by its handle at (x1, y1)
// overlaps an opaque pixel of frame2 at (x2, y2), both under the given
// rotation and scale, sampled exactly as draw_image covers screen pixels.
bool images_overlap(const image& img1, int x1, int y1, int frame1, const image& img2, int x2, int y2,
                    int frame2, float rotation, float scale_x, float scale_y);
