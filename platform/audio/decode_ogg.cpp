#include "platform/audio/decode_ogg.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

struct memory_reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::size_t read_memory(void* dest, std::size_t size, std::size_t count, void* source) {
  auto* r = static_cast<memory_reader*>(source);
  if (size == 0) return 0;
  const std::size_t items = std::min(count, (r->bytes.size() - r->at) / size);
  if (items == 0) return 0;
  std::memcpy(dest, r->bytes.data() + r->at, items * size);
  r->at += items * size;
  return items;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<memory_reader*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(r->bytes.size());
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
  r->at = static_cast<std::size_t>(target);
  return 0;
}

long tell_memory(void* source) { return static_cast<long>(static_cast<memory_reader*>(source)->at); }

}  // namespace

std::optional<decoded_audio> decode_ogg(std::span<const std::uint8_t> bytes) {
  memory_reader reader{bytes};
  const ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return std::nullopt;

  decoded_audio out;
  if (const vorbis_info* info = ov_info(&file, -1)) {
    out.rate = static_cast<int>(info->rate);
    out.channels = info->channels;
  }
  constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
  std::int16_t buffer[4096];
  for (;;) {
    int link = 0;
    const long got = ov_read(&file, reinterpret_cast<char*>(buffer), sizeof buffer, big_endian, 2, 1, &link);
    if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
    if (got <= 0) break;
    // A chained stream whose later part has another shape is cut off there.
    const vorbis_info* info = ov_info(&file, link);
    if (!info || info->channels != out.channels) break;
    out.samples.insert(out.samples.end(), buffer, buffer + got / 2);
  }
  ov_clear(&file);
  if (out.samples.empty() || out.rate <= 0 || out.channels <= 0) return std::nullopt;
  return out;
}
