/*
 * Decodes Ogg Vorbis from a file or from memory into 16-bit samples, one packet at a time or
 * straight into a sound_filler. Opening goes through open_from_start, which also takes a looping
 * streamed sound back to its start. After a failed opening the object remains, with rate, channels
 * and length reading 0, so is_open is to be asked before read.
 */
#include "platform/audio/ogg_stream.h"

#include <bit>

#include "platform/audio/mixer.h"
#include "platform/audio/ogg_sources.h"

struct ogg_stream::state {
  bool in_memory = false;
  paged_file file;
  memory_bytes memory;
  OggVorbis_File vorbis{};
  bool open = false;
};

ogg_stream::ogg_stream(std::unique_ptr<state> s) : state_(std::move(s)) {}

ogg_stream::~ogg_stream() {
  // The decoder is cleared while its file is still open; the callbacks close nothing, so the file
  // is closed here.
  if (state_->open) ov_clear(&state_->vorbis);
  if (state_->file.file) std::fclose(state_->file.file);
}

std::unique_ptr<ogg_stream> ogg_stream::from_file(const std::string& path) {
  auto s = std::make_unique<state>();
  s->file = open_paged_file(path);
  std::unique_ptr<ogg_stream> stream(new ogg_stream(std::move(s)));
  if (stream->state_->file.file) stream->open_from_start();
  return stream;
}

std::unique_ptr<ogg_stream> ogg_stream::from_memory(std::span<const std::uint8_t> bytes) {
  auto s = std::make_unique<state>();
  s->in_memory = true;
  s->memory.bytes = bytes;
  std::unique_ptr<ogg_stream> stream(new ogg_stream(std::move(s)));
  stream->open_from_start();
  return stream;
}

bool ogg_stream::open_from_start() {
  state& s = *state_;
  if (s.open) ov_clear(&s.vorbis);
  if (s.in_memory) {
    s.memory.at = 0;
    s.open = ov_open_callbacks(&s.memory, &s.vorbis, nullptr, 0, memory_bytes_callbacks) == 0;
  } else {
    std::rewind(s.file.file);
    s.open = ov_open_callbacks(&s.file, &s.vorbis, nullptr, 0, paged_file_callbacks) == 0;
  }
  return s.open;
}

bool ogg_stream::is_open() const { return state_->open; }

int ogg_stream::rate() const {
  const vorbis_info* info = state_->open ? ov_info(&state_->vorbis, -1) : nullptr;
  return info ? static_cast<int>(info->rate) : 0;
}

int ogg_stream::channels() const {
  const vorbis_info* info = state_->open ? ov_info(&state_->vorbis, -1) : nullptr;
  return info ? info->channels : 0;
}

std::int64_t ogg_stream::source_frames() const {
  return state_->open ? ov_pcm_total(&state_->vorbis, -1) : 0;
}

ogg_stream::packet ogg_stream::read(std::span<std::int16_t> buffer) {
  constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
  int link = 0;
  const long got = ov_read(&state_->vorbis, reinterpret_cast<char*>(buffer.data()),
                           static_cast<int>(buffer.size_bytes()), big_endian, 2, 1, &link);
  // A hole is told apart from the end, since neither carries frames: callers read on after a hole
  // and stop at the end.
  if (got == OV_HOLE) return {.hole = true};
  const vorbis_info* info = ov_info(&state_->vorbis, link);
  if (got <= 0 || !info) return {};
  // ov_read counts bytes: 4096 bytes of stereo are 2048 samples, or 1024 frames.
  return {static_cast<int>(got / 2 / info->channels), info->channels, info->rate, false};
}

// True means to call again later, as until is reached or the ring is full; false means decoding is
// over: the source ended, could not be reopened, or changed its rate.
bool ogg_stream::decode(sound_filler& filler, std::int64_t until) {
  const sound& snd = *filler.result();
  std::int16_t buffer[4096];
  for (;;) {
    filler.write_held();
    if (filler.complete()) {
      // Only a looping ring goes round again; with no frames each pass would be complete at once
      // and the loop would never end.
      if (snd.ring == 0 || !snd.looping || snd.frames == 0 || !open_from_start()) return false;
      filler.start_next_pass();
    }
    if (snd.decoded.load() >= until || filler.room() == 0) return true;
    const packet p = read(buffer);
    if (p.hole) continue;
    if (p.frames == 0 || p.rate != rate()) return false;
    filler.append(buffer, p.frames, p.channels);
  }
}
