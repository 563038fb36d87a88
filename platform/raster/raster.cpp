#include "platform/raster/raster.h"

#include <cmath>
#include <utility>

#include "platform/raster/pixel_ops.h"

raster::raster(int width, int height) : drawing_(width, height) {}

raster::raster(raster&& other) noexcept : raster(0, 0) { *this = std::move(other); }

raster& raster::operator=(raster&& other) noexcept {
  if (this == &other) return *this;
  // A helper thread drawing either frame holds pointers into it.
  finish();
  other.finish();
  state = other.state;
  recorder = other.recorder;
  drawing_ = std::move(other.drawing_);
  banded_ = other.banded_;
  return *this;
}

raster::~raster() { finish(); }

void raster::cls() {
  draw_call c;
  c.what = draw_call::clear;
  draw(c);
}

void raster::draw_image(const image& img, float x, float y, int frame) {
  if (frame < 0 || frame >= static_cast<int>(img.frames.size())) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Made where it waits: the game draws a thousand pictures a frame, and
  // copying each call through the stack cost more than placing it.
  queued_call& q = new_call();
  q.call.what = draw_call::picture;
  q.call.img = &img;
  q.call.frame = frame;
  q.call.x = x;
  q.call.y = y;
  q.call.st = state_now();
  if (recorder) recorder->drawn(q.call);
  settle(q);
}

void raster::draw_line(float x1, float y1, float x2, float y2, bool include_end) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  draw_call c;
  c.what = draw_call::line;
  c.x = x1;
  c.y = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.include_end = include_end;
  c.st = state;
  draw(c);
}

void raster::draw_rect(float x, float y, float w, float h) {
  if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h)) return;
  draw_call c;
  c.what = draw_call::rect;
  c.x = x;
  c.y = y;
  c.x2 = w;
  c.y2 = h;
  c.st = state;
  draw(c);
}

// The game sets the state a field at a time just before drawing: read back a
// field at a time, each load is answered from its own pending store. (One
// wide load over several such stores waits until they are all written out,
// behind the stores of the calls before.)
draw_state raster::state_now() const {
  draw_state s;
  const volatile draw_state& v = state;
  s.blend = v.blend;
  s.r = v.r;
  s.g = v.g;
  s.b = v.b;
  s.alpha = v.alpha;
  s.rotation = v.rotation;
  s.scale_x = v.scale_x;
  s.scale_y = v.scale_y;
  return s;
}

void raster::draw(const draw_call& call) {
  if (recorder) recorder->drawn(call);
  // A picture that would change no pixel is passed over (the ring's bees,
  // faded out during a wave, are drawn at an opacity of 0).
  if (call.what == draw_call::picture && pixel_ops::shows_nothing(call.st)) return;
  if (call.what == draw_call::clear) start_frame();
  queued_call& q = new_call();
  q.call = call;
  settle(q);
}

queued_call& raster::new_call() {
  if (!banded_) {
    one_call_ = queued_call{};
    return one_call_;
  }
  drawing_.before_adding_to(waiting_);
  return waiting_.add();
}

void raster::settle(queued_call& q) {
  if (!place_call(q, drawing_.canvas().geometry())) {
    if (banded_) waiting_.drop_last();
    return;
  }
  const draw_call& call = q.call;
  if (call.what == draw_call::picture && !q.shifted && weighed_light_cache::suits(call.st)) {
    std::shared_ptr<const image> retired;
    q.weighed = weighed_.pixels(*call.img, call.frame, retired);
    if (retired) keep_until_drawn(std::move(retired));
  }
  if (call.what == draw_call::clear) area_since_clear_ = 0;
  area_since_clear_ += area_of(q, drawing_.canvas().geometry());
  if (banded_) drawing_.listed(waiting_);
  else drawing_.draw_as_it_comes(q);
}

void raster::start_frame() {
  if (drawing_.scheduler().keeps_list(area_since_clear_) != banded_) follow_scheduler();
}

void raster::follow_scheduler() {
  finish();
  banded_ = drawing_.scheduler().keeps_list(area_since_clear_);
}

void raster::draw_in_bands(bool on, int split_row) {
  drawing_.scheduler().allow(on, split_row);
  follow_scheduler();
}

void raster::set_pacing(frame_pacing pacing) {
  drawing_.scheduler().set_pacing(pacing);
  follow_scheduler();
}

void raster::keep_until_drawn(std::shared_ptr<const image> picture) {
  if (banded_) waiting_.keep(std::move(picture));
}

const frame_canvas& raster::drawn() const {
  drawing_.bring_up_to_date(waiting_, area_since_clear_);
  return drawing_.canvas();
}

void raster::finish() { drawing_.finish(waiting_, area_since_clear_); }

void raster::finish_later() { drawing_.finish_later(waiting_, area_since_clear_); }

void raster::grab(image& img, int x, int y, int frame) const {
  const frame_canvas& frame_drawn = drawn();
  if (frame < 0 || frame >= static_cast<int>(img.frames.size())) return;
  const int width = this->width(), height = this->height();
  std::uint32_t* out = img.pixels(frame);
  for (int v = 0; v < img.height; ++v) {
    const int sy = y + v;
    for (int u = 0; u < img.width; ++u) {
      const int sx = x + u;
      const bool on_frame = sx >= 0 && sx < width && sy >= 0 && sy < height;
      out[v * img.width + u] = on_frame ? frame_drawn.pixel(sx, sy) & pixel_ops::rgb_bits : 0;
    }
  }
  img.apply_mask(frame);
  if (img.shown.size() < img.frames.size()) img.shown.resize(img.frames.size(), img.whole_frame());
  img.shown[static_cast<std::size_t>(frame)] = shown_part(img, frame);
}
