#include "platform/audio/decode_ogg.h"

#include "platform/audio/ogg_stream.h"

std::optional<decoded_audio> decode_ogg(std::span<const std::uint8_t> bytes) {
  const std::unique_ptr<ogg_stream> stream = ogg_stream::from_memory(bytes);
  if (!stream->is_open()) return std::nullopt;

  decoded_audio out;
  out.rate = stream->rate();
  out.channels = stream->channels();
  std::int16_t buffer[4096];
  for (;;) {
    const ogg_stream::packet p = stream->read(buffer);
    if (p.hole) continue;  // a gap in the data; decoding goes on after it
    // A chained stream whose later part has another shape is cut off there.
    if (p.frames == 0 || p.channels != out.channels) break;
    out.samples.insert(out.samples.end(), buffer, buffer + p.frames * p.channels);
  }
  if (out.samples.empty() || out.rate <= 0 || out.channels <= 0) return std::nullopt;
  return out;
}
