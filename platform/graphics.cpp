// Display, images, drawing, text and collision: the rasterizer behind the
// game's drawing services.
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/context.h"
#include "platform/files.h"
#include "platform/images/decode_png.h"
#include "platform/loading_ahead.h"
#include "platform/platform.h"
#include "platform/text/font.h"

namespace {
// Settings that outlast a single call: auto_flags stands in for DEFAULT_IMAGE_FLAGS, auto_mid
// centres the handle of each image made or loaded, and current_font serves the text calls.
struct graphics_state {
  int auto_flags = 0;
  bool auto_mid = false;
  Font current_font;
  int display_width = 640, display_height = 480;
};
graphics_state graphics;

std::string embedded_name(const std::string& source);
std::span<const std::uint8_t> source_bytes(const std::string& source, std::vector<std::uint8_t>& storage);

// The frame's waiting draw calls may point into an image or a font's glyphs:
// the frame draws them before either is freed.
template <class T>
std::shared_ptr<T> finish_frame_when_freed(std::shared_ptr<T> owned) {
  // Null is passed through unwrapped, so callers can still test for a failed load.
  if (!owned) return owned;
  T* raw = owned.get();
  // The pointer handed out has its own count, and its deleter holds the real owner. When the last
  // outer reference goes, the frame is finished first and only then is the object released.
  return std::shared_ptr<T>(raw, [keep = std::move(owned)](T*) mutable {
    platform().frame.finish();
    keep.reset();
  });
}
}  // namespace

// A backend must already be active, as it is used here without a check. The frame is made anew at
// the given size, which drops whatever state the earlier raster held.
bool open_graphics(int width, int height, int depth, int, int) {
  graphics.display_width = width;
  graphics.display_height = height;
  platform().frame = raster(width, height);
  platform().frame.draw_in_bands(true);
  load_ahead();
  return platform().active->open_display(width, height, depth != 0);
}

void cls() {
  start_frame_if_needed();
  platform().frame.cls();
}

// Ends a frame: it is presented, counted and reported to the hooks, and last of all checked
// against the limit. A negative frame_limit means no limit; with a limit of 3, limit_hook runs at
// the end of the third flip.
void flip(int sync) {
  platform_context& p = platform();
  if (p.frame_limit == 0 && p.limit_hook) p.limit_hook();  // a run of no frames at all
  start_frame_if_needed();
  // Drawn behind the game's next frame unless presenting reads it at once.
  p.frame.finish_later();
  // The count goes up before the hooks run, so they see a number that includes this frame. Input
  // is taken twice, here from presenting and again once the hooks are done.
  take_input(p.active->present(p.frame, sync));
  ++p.presented;
  p.frame_started = false;
  audio_pump();
  if (!p.frame_hooks.empty()) {
    p.reporting = true;
    for (auto hook : p.frame_hooks) hook();
    p.reporting = false;
  }
  take_input(p.active->frame_presented());
  // Checked after the hooks so that the last frame is reported too.
  if (p.frame_limit >= 0 && p.presented >= p.frame_limit && p.limit_hook) {
    p.limit_reached = true;
    p.limit_hook();
  }
}

void pace_closely(bool on) { platform().pace_closely = on; }

int graphics_width() { return graphics.display_width; }
int graphics_height() { return graphics.display_height; }

Image create_image(int width, int height, int frames, int flags) {
  auto img = finish_frame_when_freed(std::make_shared<image>(
      width, height, frames, flags == DEFAULT_IMAGE_FLAGS ? graphics.auto_flags : flags));
  if (graphics.auto_mid) mid_handle_image(img);
  return img;
}

Image load_image(const std::string& source, int flags) {
  // Settled first, so that the picture decoded ahead is asked for with the same flags that
  // decoding here would use.
  if (flags == DEFAULT_IMAGE_FLAGS) flags = graphics.auto_flags;
  std::shared_ptr<image> decoded = take_picture_decoded_ahead(embedded_name(source), flags);
  if (!decoded) {
    // storage has to outlive the decoding, since for a path the bytes decoded are a view into it.
    std::vector<std::uint8_t> storage;
    decoded = decode_png(source_bytes(source, storage), flags);
  }
  Image img = finish_frame_when_freed(std::move(decoded));
  if (img && graphics.auto_mid) mid_handle_image(img);
  return img;
}

void auto_image_flags(int flags) { graphics.auto_flags = flags; }
void auto_mid_handle(bool on) { graphics.auto_mid = on; }

void mid_handle_image(const Image& img) {
  if (!img) return;
  // Halved as a float, so odd sizes keep their true centre: a width of 33 gives 16.5.
  img->handle_x = static_cast<float>(img->width) * 0.5f;
  img->handle_y = static_cast<float>(img->height) * 0.5f;
}

void grab_image(const Image& img, int x, int y, int frame) {
  // A missing image or a frame out of range is ignored, here as in draw_image.
  if (img && frame >= 0 && frame < static_cast<int>(img->frames.size()))
    platform().frame.grab(*img, x, y, frame);
}

void set_blend(int mode) { platform().frame.state.blend = mode; }
void set_color(int r, int g, int b) {
  draw_state& s = platform().frame.state;
  s.r = r;
  s.g = g;
  s.b = b;
}
void set_alpha(float a) { platform().frame.state.alpha = a; }
void set_rotation(float degrees) { platform().frame.state.rotation = degrees; }
void set_scale(float sx, float sy) {
  platform().frame.state.scale_x = sx;
  platform().frame.state.scale_y = sy;
}
void set_transform(float degrees, float sx, float sy) {
  set_rotation(degrees);
  set_scale(sx, sy);
}

void draw_image(const Image& img, float x, float y, int frame) {
  if (img && frame >= 0 && frame < static_cast<int>(img->frames.size()))
    platform().frame.draw_image(*img, x, y, frame);
}

void draw_line(float x1, float y1, float x2, float y2, bool include_end) {
  platform().frame.draw_line(x1, y1, x2, y2, include_end);
}

void draw_rect(float x, float y, float w, float h) { platform().frame.draw_rect(x, y, w, h); }

Font load_image_font(const std::string& source, int size, int style) {
  std::vector<std::uint8_t> storage;
  // storage may go on return, as load_font has rendered every glyph by then and keeps no view of
  // the font's bytes.
  return finish_frame_when_freed(load_font(source_bytes(source, storage), size, (style & SMOOTHFONT) != 0));
}

// Holds a reference, so the font lives on while it is current even if the game lets go of it. With
// a null font nothing is drawn and text measures 0.
void set_image_font(const Font& font) { graphics.current_font = font; }

void draw_text(const std::string& text, float x, float y) {
  if (graphics.current_font) draw_font_text(platform().frame, *graphics.current_font, text, x, y);
}

int text_width(const std::string& text) {
  return graphics.current_font ? font_text_width(*graphics.current_font, text) : 0;
}
int text_height(const std::string&) {
  return graphics.current_font ? font_height(*graphics.current_font) : 0;
}

bool images_collide(const Image& img1, int x1, int y1, int frame1, const Image& img2, int x2, int y2,
                    int frame2) {
  if (!img1 || !img2) return false;
  const draw_state& s = platform().frame.state;
  // One rotation and scale serve both images: those set at the time of this call, not those in
  // force when the images were drawn.
  return images_overlap(*img1, x1, y1, frame1, *img2, x2, y2, frame2, s.rotation, s.scale_x, s.scale_y);
}

raster& frame_raster() { return platform().frame; }

namespace {
// "embedded::name" is a file carried in the program; anything else a path.
constexpr std::string_view embedded_prefix = "embedded::";

// The name of a file carried in the program, or empty for a path.
std::string embedded_name(const std::string& source) {
  // "embedded::a.png" gives "a.png".
  return source.starts_with(embedded_prefix) ? source.substr(embedded_prefix.size()) : "";
}

// For a path the result points into storage, which the caller must keep unchanged while using it;
// for an embedded file storage is left alone. A file that cannot be read gives an empty span,
// which decode_png and load_font answer with null.
std::span<const std::uint8_t> source_bytes(const std::string& source, std::vector<std::uint8_t>& storage) {
  if (source.starts_with(embedded_prefix)) return embedded_file(embedded_name(source));
  storage = read_whole_file(source);
  return storage;
}
}  // namespace
