#include "platform/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int first_char = 32;
constexpr int last_char = 126;

struct glyph {
  image picture;
  int left, top, advance;
};

// A line of text drawn before, kept as one picture of its letters' coverage.
struct text_run {
  std::string text;
  std::shared_ptr<const image> picture;  // null: its letters overlap, drawn one by one
  std::uint64_t last_used = 0;
};

// Owns the FreeType library and face for the length of one load.
struct face_guard {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~face_guard() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

int floor_pixels(FT_Pos v) { return static_cast<int>(v >> 6); }
int ceil_pixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int round_pixels(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// Glyph pixels are white; coverage (or 0/255 for a plain font) goes in A.
image glyph_picture(const FT_Bitmap& bm) {
  image pic(static_cast<int>(bm.width), static_cast<int>(bm.rows), 1, 0);
  std::uint32_t* out = pic.pixels(0);
  for (int y = 0; y < pic.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < pic.width; ++x) {
      std::uint32_t cover;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) cover = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else cover = bm.num_grays > 1 ? row[x] * 255u / (bm.num_grays - 1) : row[x];
      out[y * pic.width + x] = cover ? (cover << 24 | 0x00FFFFFF) : 0;
    }
  }
  return pic;
}

}  // namespace

struct image_font {
  int ascent = 0;
  int height = 0;
  std::vector<glyph> glyphs;  // first_char .. last_char
  // The lines drawn most lately (menus, the status bar, the round's texts).
  mutable std::vector<text_run> runs;
  mutable std::uint64_t draws = 0;

  const glyph& of(char ch) const {
    const int code = static_cast<unsigned char>(ch);
    const bool printable = code >= first_char && code <= last_char;
    return glyphs[(printable ? code : '?') - first_char];
  }
};

namespace {

constexpr std::size_t kept_runs = 32;

// The letters of the text in one picture whose handle is the text's top-left
// corner, or null where two letters' coverage meets on a pixel (one picture
// could not blend that pixel twice).
std::shared_ptr<const image> compose(const image_font& font, const std::string& text) {
  int left = 0, top = 0, right = 0, bottom = 0, pen = 0;
  for (const char ch : text) {
    const glyph& g = font.of(ch);
    left = std::min(left, pen + g.left);
    top = std::min(top, font.ascent - g.top);
    right = std::max(right, pen + g.left + g.picture.width);
    bottom = std::max(bottom, font.ascent - g.top + g.picture.height);
    pen += g.advance;
  }
  auto run = std::make_shared<image>(right - left, bottom - top, 1, 0);
  run->handle_x = static_cast<float>(-left);
  run->handle_y = static_cast<float>(-top);
  std::uint32_t* out = run->pixels(0);
  pen = 0;
  for (const char ch : text) {
    const glyph& g = font.of(ch);
    const int x0 = pen + g.left - left, y0 = font.ascent - g.top - top;
    for (int v = 0; v < g.picture.height; ++v)
      for (int u = 0; u < g.picture.width; ++u) {
        const std::uint32_t p = g.picture.pixels(0)[v * g.picture.width + u];
        std::uint32_t& q = out[(y0 + v) * run->width + x0 + u];
        if (p >> 24 == 0) continue;
        if (q >> 24 != 0) return nullptr;
        q = p;
      }
    pen += g.advance;
  }
  return run;
}

const text_run& run_of(const image_font& font, const std::string& text) {
  ++font.draws;
  for (text_run& r : font.runs)
    if (r.text == text) {
      r.last_used = font.draws;
      return r;
    }
  if (font.runs.size() >= kept_runs) {
    const auto oldest =
        std::min_element(font.runs.begin(), font.runs.end(),
                         [](const auto& a, const auto& b) { return a.last_used < b.last_used; });
    font.runs.erase(oldest);
  }
  font.runs.push_back({text, compose(font, text), font.draws});
  return font.runs.back();
}

// Whole pixels small enough that adding each letter's advance stays exact,
// as drawing letter by letter does.
bool on_whole_pixels(float x, float y) {
  constexpr float reach = 1 << 20;
  return std::floor(x) == x && std::floor(y) == y && std::fabs(x) < reach && std::fabs(y) < reach;
}

}  // namespace

std::shared_ptr<image_font> load_font(std::span<const std::uint8_t> ttf, int size, bool smooth) {
  if (ttf.empty() || size <= 0) return nullptr;
  face_guard ft;
  if (FT_Init_FreeType(&ft.library)) return nullptr;
  // Every glyph is rendered here, so the face lives only for this call.
  if (FT_New_Memory_Face(ft.library, ttf.data(), static_cast<FT_Long>(ttf.size()), 0, &ft.face))
    return nullptr;
  if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(size))) return nullptr;

  auto font = std::make_shared<image_font>();
  const FT_Size_Metrics& metrics = ft.face->size->metrics;
  font->ascent = ceil_pixels(metrics.ascender);
  font->height = font->ascent - floor_pixels(metrics.descender);

  const FT_Int32 load_flags = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  font->glyphs.reserve(last_char - first_char + 1);
  for (int code = first_char; code <= last_char; ++code) {
    if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), load_flags)) {
      font->glyphs.push_back({image(0, 0, 1, 0), 0, 0, 0});
      continue;
    }
    const FT_GlyphSlot slot = ft.face->glyph;
    font->glyphs.push_back(
        {glyph_picture(slot->bitmap), slot->bitmap_left, slot->bitmap_top, round_pixels(slot->advance.x)});
  }
  return font;
}

int font_text_width(const image_font& font, const std::string& text) {
  int width = 0;
  for (const char ch : text) width += font.of(ch).advance;
  return width;
}

int font_height(const image_font& font) { return font.height; }

void draw_font_text(raster& frame, const image_font& font, const std::string& text, float x, float y) {
  // Text ignores rotation and scale.
  const draw_state saved = frame.state;
  frame.state.rotation = 0.0f;
  frame.state.scale_x = frame.state.scale_y = 1.0f;
  // A line as one picture: the same pixels as its letters, in one draw.
  if (text.size() > 1 && on_whole_pixels(x, y)) {
    const text_run& run = run_of(font, text);
    if (run.picture) {
      frame.keep_until_drawn(run.picture);
      frame.draw_image(*run.picture, x, y, 0);
      frame.state = saved;
      return;
    }
  }
  float pen = x;
  for (const char ch : text) {
    const glyph& g = font.of(ch);
    if (g.picture.width > 0 && g.picture.height > 0)
      frame.draw_image(g.picture, pen + static_cast<float>(g.left),
                       y + static_cast<float>(font.ascent - g.top), 0);
    pen += static_cast<float>(g.advance);
  }
  frame.state = saved;
}
