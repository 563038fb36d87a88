// Image fonts: glyphs rasterised once by FreeType, drawn by the rasterizer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/raster/raster.h"

struct image_font;

// size is the pixel size of the em; smooth keeps anti-aliased coverage.
// Returns null when the bytes are not a usable font.
std::shared_ptr<image_font> load_font(std::span<const std::uint8_t> ttf, int size, bool smooth);
// Sum of the advances of the text's characters, in pixels.
int font_text_width(const image_font& font, const std::string& text);
// The font's line height, whatever the text.
int font_height(const image_font& font);
// Draws the text with its top-left corner at (x, y) under the drawing state's
// tint, opacity and blend; glyph coverage acts as opacity.
void draw_font_text(raster& frame, const image_font& font, const std::string& text, float x, float y);
