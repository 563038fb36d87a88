/*
 * Gives libvorbisfile its read, seek and tell callbacks for two kinds of source. A file is first
 * walked page by page, and its callbacks then take the end of its pages for the end of the file;
 * memory is read through a position kept within the span. Neither table has a close callback, so
 * ov_clear leaves the source to its owner.
 */
#include "platform/audio/ogg_sources.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Where the file's last whole run of Ogg pages ends, found by stepping from
// page header to page header.
std::int64_t end_of_pages(std::FILE* file, std::int64_t size) {
  std::int64_t at = 0;
  const std::int64_t limit = std::min(size, LONGEST_FILE_BYTES);
  while (at < limit) {
    unsigned char header[27];
    if (fseeko(file, at, SEEK_SET) != 0 || std::fread(header, 1, 27, file) != 27) break;
    if (std::memcmp(header, "OggS", 4) != 0) break;
    unsigned char lacing[255];
    const int segments = header[26];
    if (static_cast<int>(std::fread(lacing, 1, segments, file)) != segments) break;
    std::int64_t body = 0;
    for (int i = 0; i < segments; ++i) body += lacing[i];
    // A page is a 27-byte header, one lacing byte for each segment, and the body: two segments of
    // 255 and 10 bytes make 27 + 2 + 265 = 294.
    at += 27 + segments + body;
  }
  // The last header may claim a body running past the end of the file, hence the cap at the real
  // size.
  return std::min(at, size);
}

std::size_t read_paged(void* dest, std::size_t size, std::size_t count, void* source) {
  auto* f = static_cast<paged_file*>(source);
  const std::int64_t at = ftello(f->file);
  if (size == 0 || at < 0 || at >= f->end) return 0;
  // Whole items only, as with fread: 10 bytes left and items of 4 give room for 2.
  const auto room = static_cast<std::size_t>(f->end - at) / size;
  return std::fread(dest, size, std::min(count, room), f->file);
}

int seek_paged(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<paged_file*>(source);
  if (whence == SEEK_END) return fseeko(f->file, f->end + offset, SEEK_SET);
  return fseeko(f->file, offset, whence);
}

long tell_paged(void* source) { return static_cast<long>(ftello(static_cast<paged_file*>(source)->file)); }

std::size_t read_memory(void* dest, std::size_t size, std::size_t count, void* source) {
  auto* r = static_cast<memory_bytes*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (r->bytes.size() - r->at) / size);
  if (items == 0) return 0;
  std::memcpy(dest, r->bytes.data() + r->at, items * size);
  r->at += items * size;
  return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<memory_bytes*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(r->bytes.size());
  const ogg_int64_t target = base + offset;
  // Landing exactly on the end is allowed, and the next read gives 0; a refused seek leaves the
  // position unchanged.
  if (target < 0 || target > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
  r->at = static_cast<std::size_t>(target);
  return 0;
}

long tell_memory(void* source) { return static_cast<long>(static_cast<memory_bytes*>(source)->at); }

}  // namespace

paged_file open_paged_file(const std::string& path) {
  paged_file f;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return f;
  f.file = std::fopen(path.c_str(), "rb");
  if (!f.file) return f;
  const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
  // When the size cannot be read the end is 0, so reads give nothing.
  f.end = error ? 0 : end_of_pages(f.file, size);
  return f;
}

const ov_callbacks paged_file_callbacks{read_paged, seek_paged, nullptr, tell_paged};
const ov_callbacks memory_bytes_callbacks{read_memory, seek_memory, nullptr, tell_memory};
