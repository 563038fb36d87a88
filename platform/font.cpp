/*
 * Renders the printable ASCII characters of a font held in memory into one small picture each,
 * then measures and draws strings from those pictures alone. FreeType is needed only while
 * loading, where its fractional measures are turned into whole pixels. Measuring and drawing look
 * characters up in the same way and add the same advances, so a string's width is exactly how far
 * the pen moves.
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace {

constexpr int first_char = 32;
constexpr int last_char = 126;

// left runs from the pen to the picture's left edge, top from the baseline up to its first row,
// and advance is the pen's step to the next character.
struct glyph {
  image picture;
  int left, top, advance;
};

// Owns the FreeType library and face for the length of one load.
struct face_guard {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~face_guard() {
    // The face goes first: closing the library also frees the faces it still holds, and the
    // pointer would then be stale.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// FreeType counts in 64ths of a pixel. A value of 100 (about 1.56 pixels) gives 1 from floor, 2
// from ceil and 2 from round; -100 floors to -2.
int floor_pixels(FT_Pos v) { return static_cast<int>(v >> 6); }
int ceil_pixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int round_pixels(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

// Glyph pixels are white; coverage (or 0/255 for a plain font) goes in A.
image glyph_picture(const FT_Bitmap& bm) {
  image pic(static_cast<int>(bm.width), static_cast<int>(bm.rows), 1, 0);
  std::uint32_t* out = pic.pixels(0);
  for (int y = 0; y < pic.height; ++y) {
    // Rows are stepped by pitch, not width, as they may be padded or packed eight pixels to a
    // byte.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < pic.width; ++x) {
      // In a plain bitmap the leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x20. Grey
      // levels are stretched to 0..255, so level 2 of 5 becomes 2 * 255 / 4 = 127.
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

  const glyph& of(char ch) const {
    // Read as unsigned so that bytes above 127 do not turn negative. Whatever is out of range
    // shows as '?', at index 63 - 32 = 31, so a two-byte UTF-8 character draws two of them.
    const int code = static_cast<unsigned char>(ch);
    const bool printable = code >= first_char && code <= last_char;
    return glyphs[(printable ? code : '?') - first_char];
  }
};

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
  // The descender is normally negative, so subtracting it adds the part below the baseline: 1000
  // and -200 give an ascent of 16 and a height of 16 + 4 = 20.
  font->height = font->ascent - floor_pixels(metrics.descender);

  const FT_Int32 load_flags = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  font->glyphs.reserve(last_char - first_char + 1);
  for (int code = first_char; code <= last_char; ++code) {
    if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), load_flags)) {
      // A character that fails to load still takes its place with an empty glyph; otherwise those
      // after it would be found at the wrong index.
      font->glyphs.push_back({image(0, 0, 1, 0), 0, 0, 0});
      continue;
    }
    const FT_GlyphSlot slot = ft.face->glyph;
    // The picture is copied out now because the next FT_Load_Char overwrites the slot.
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
  float pen = x;
  for (const char ch : text) {
    const glyph& g = font.of(ch);
    // A space has no pixels and only moves the pen. The y given is the top of the line: with an
    // ascent of 16, a glyph whose top is 12 starts 4 rows below it.
    if (g.picture.width > 0 && g.picture.height > 0)
      frame.draw_image(g.picture, pen + static_cast<float>(g.left),
                       y + static_cast<float>(font.ascent - g.top), 0);
    pen += static_cast<float>(g.advance);
  }
  frame.state = saved;
}
