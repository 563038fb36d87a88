/*
 * Turns PNG bytes in memory into 32-bit pixels, and writes such pixels out as an RGB file. Both
 * decoders check the signature, let read_header set up libpng and learn the size, allocate the
 * pixels, then have read_rows fill them through a table of row pointers. One png_reader carries
 * libpng's state between the two steps and frees it at the end. An error inside libpng jumps back
 * to the setjmp of the step then running, which returns false.
 */
#include "platform/images/decode_png.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/raster/prefault.h"

namespace {

// Pictures larger than this are refused rather than allocated.
constexpr png_uint_32 max_side = 8192;

// pos never passes size, so size - pos cannot wrap around.
struct memory_source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

// The game logs nothing: errors only unwind, warnings are dropped.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<memory_source*>(png_get_io_ptr(png));
  // Compared with what is left rather than by adding to pos, which could overflow: at 90 of 100
  // bytes, asking for 20 fails as 20 > 10. png_error does not return, so the copy is not reached.
  if (length > src->size - src->pos) png_error(png, "truncated picture");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

// libpng reports errors by longjmp, so everything that needs destroying is
// owned outside the functions that call it: they hold only plain pointers.
struct png_reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~png_reader() {
    // Copes with a reader only half set up, as when making the info struct failed.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// Reads the header and asks for 8-bit RGB whatever the colour type, each
// pixel four bytes that read as one word: 0x00RRGGBB with the alpha dropped,
// or 0xAARRGGBB with it kept (opaque where the picture has none).
bool read_header(png_reader& r, memory_source& src, png_uint_32& width, png_uint_32& height,
                 bool keep_alpha = false) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  // Needed before the calls below, which may fail: an error in any of them comes back here as a
  // second, nonzero return. The reader and source belong to the caller, so they are destroyed in
  // the ordinary way.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &src, read_from_memory);
  png_set_user_limits(r.png, max_side, max_side);
  png_read_info(r.png, r.info);
  // Palettes become RGB, greys of fewer than 8 bits become 8, and a transparent colour becomes an
  // alpha channel. 16-bit samples are then cut to 8.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  if (!keep_alpha) png_set_strip_alpha(r.png);
  png_set_gray_to_rgb(r.png);
  // The filler is added only to pixels without alpha: after stripping that is all of them, and
  // with alpha kept only those of pictures that had none, which 0xFF makes opaque.
  const png_uint_32 filler = keep_alpha ? 0xFF : 0;
  // The byte order in memory depends on the machine. Here an opaque pixel of red 11, green 22,
  // blue 33 (hex) is stored as 33 22 11 FF, which reads as 0xFF112233.
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(r.png);
    png_set_filler(r.png, filler, PNG_FILLER_AFTER);
  } else {
    if (keep_alpha) png_set_swap_alpha(r.png);
    png_set_filler(r.png, filler, PNG_FILLER_BEFORE);
  }
  // Lets png_read_image make all the passes of an interlaced picture. It has to be asked for
  // before png_read_update_info, which settles the row layout.
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  width = png_get_image_width(r.png, r.info);
  height = png_get_image_height(r.png, r.info);
  // Callers space their row pointers width * 4 bytes apart, so a longer row would run into the
  // next one or past the end of the pixels.
  if (png_get_rowbytes(r.png, r.info) != static_cast<png_size_t>(width) * 4)
    png_error(r.png, "unexpected row layout");
  return true;
}

bool read_rows(png_reader& r, const std::vector<png_bytep>& rows) {
  // A jump point of its own, since the one set in read_header died when that function returned.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_image(r.png, const_cast<png_bytepp>(rows.data()));
  // Reads on to the end of the file, so a picture cut off after its last row is refused as well.
  png_read_end(r.png, nullptr);
  return true;
}

bool write_rgb(std::FILE* file, const std::vector<png_bytep>& rows, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // png and info are not changed after this point, so their values still hold when an error jumps
  // back. The file is left for the caller to close.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::shared_ptr<image> decode_png(std::span<const std::uint8_t> bytes, int flags) {
  // The length is tested first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return nullptr;
  memory_source src{bytes.data(), bytes.size(), 0};
  png_reader reader;
  png_uint_32 width = 0, height = 0;
  if (!read_header(reader, src, width, height)) return nullptr;

  // The rows land in the image's own pixels.
  auto img = std::make_shared<image>(static_cast<int>(width), static_cast<int>(height), 1, flags);
  std::uint32_t* const pixels = img->pixels(0);
  populate_for_writing(pixels, static_cast<std::size_t>(width) * height * sizeof(std::uint32_t));
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width);
  if (!read_rows(reader, rows)) return nullptr;
  // Runs once all the rows are in, and only if reading them succeeded.
  img->apply_mask(0);
  return img;
}

std::vector<std::uint32_t> decode_png_argb(std::span<const std::uint8_t> bytes, int& width, int& height) {
  // The size stays 0 by 0 until every row has been read, so a failure gives an empty vector and no
  // size.
  width = height = 0;
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return {};
  memory_source src{bytes.data(), bytes.size(), 0};
  png_reader reader;
  png_uint_32 w = 0, h = 0;
  if (!read_header(reader, src, w, h, true)) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 y = 0; y < h; ++y)
    rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * w);
  if (!read_rows(reader, rows)) return {};
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return pixels;
}

bool encode_png(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  // The top byte is left out, so alpha is lost: 0x80112233 is written as 11 22 33.
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
  }
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) rows[y] = rgb.data() + static_cast<std::size_t>(y) * width * 3;

  // Opened only after the arguments are checked and the rows are ready, because "wb" empties a
  // file already there.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = write_rgb(file, rows, width, height);
  // fclose writes out what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  std::error_code error;
  // Removes a half-written picture, but only a regular file, so a path naming a device is left in
  // place.
  if ((!written || !closed) && std::filesystem::is_regular_file(path, error)) std::remove(path.c_str());
  return written && closed;
}
