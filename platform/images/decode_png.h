// PNG pictures in and out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

// An image of one frame made with the given flags (a masked image has its
// pure black pixels transparent). Null when the bytes are not a readable PNG.
std::shared_ptr<image> decode_png(std::span<const std::uint8_t> bytes, int flags);
// The pixels as 0xAARRGGBB words, row by row, alpha kept (opaque where the
// picture has none). Empty, with width and height 0, when not a readable PNG.
std::vector<std::uint32_t> decode_png_argb(std::span<const std::uint8_t> bytes, int& width, int& height);
// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG. False on failure.
bool encode_png(const std::string& path, const std::uint32_t* pixels, int width, int height);
