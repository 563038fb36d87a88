// PNG pictures in and out.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/raster/raster.h"

// An image of one frame made with the given flags (a masked image has its
// pure black pixels transparent). Null when the bytes are not a readable PNG.
std::shared_ptr<image> decode_png(std::span<const std::uint8_t> bytes, int flags);
// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG. False on failure.
bool encode_png(const std::string& path, const std::uint32_t* pixels, int width, int height);
