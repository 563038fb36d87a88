#include "platform/audio/sound_loading.h"

#include <filesystem>

namespace {

// A frame plays 735 frames of sound and the device asks for 1024 at a time.
// Starting a track decodes only enough to outrun the device; each presented
// frame then decodes about 5.6 frames' worth, so decoding stays well ahead of
// playing while costing every frame little.
constexpr std::int64_t WHOLE_DECODE_LIMIT = 2 * AUDIO_RATE;  // longer sounds are decoded in slices
constexpr std::int64_t FIRST_SLICE = 8192;                   // of a long sound, decoded by open_sound itself
constexpr std::int64_t SLICE_PER_PUMP = 4096;
// Long sounds stream through a ring of about three seconds rather than being
// held whole (a minute of music is 10 MB). The pump refills it far faster
// than it plays, so only a stall of that long falls silent.
constexpr std::int64_t STREAM_RING = 1 << 17;

// The rates the mixer resamples from; a header claiming anything else is damaged.
constexpr int LOWEST_RATE = 8000;
constexpr int HIGHEST_RATE = 192000;

}  // namespace

opened_sound open_sound(const std::string& file, bool looping) {
  opened_sound s;
  s.stream = ogg_stream::from_file(file);
  if (!s.stream->is_open() || s.stream->source_frames() <= 0) return s;
  const int rate = s.stream->rate();
  if (rate < LOWEST_RATE || rate > HIGHEST_RATE) {
    s.why = "a rate of " + std::to_string(rate) + " Hz";
    return s;
  }
  const std::int64_t source_frames = s.stream->source_frames();
  s.whole = source_frames <= WHOLE_DECODE_LIMIT * rate / AUDIO_RATE;
  sound_filler filler(std::filesystem::path(file).stem().string(), looping, rate, source_frames,
                      s.whole ? 0 : STREAM_RING);
  s.more = s.stream->decode(filler, s.whole ? 1 : FIRST_SLICE);
  if (filler.result()->decoded.load() > 0) s.filler.emplace(std::move(filler));
  return s;
}

void end_where_decoding_ended(mixer& m, const sound_filler& filler) {
  if (!filler.complete()) m.shorten(filler.result(), filler.result()->decoded.load());
}

void decode_a_slice(std::vector<unfinished_sound>& unfinished, mixer& m) {
  // Sounds the game has let go of are not worth finishing.
  std::erase_if(unfinished, [](const unfinished_sound& u) { return u.filler.result().use_count() == 1; });
  // The newest sound is the one most likely to be heard now.
  std::int64_t budget = SLICE_PER_PUMP;
  for (auto it = unfinished.rbegin(); it != unfinished.rend() && budget > 0; ++it) {
    const Sound& snd = it->filler.result();
    const std::int64_t before = snd->decoded.load();
    if (!it->stream->decode(it->filler, before + budget)) {
      end_where_decoding_ended(m, it->filler);
      it->stream.reset();
    }
    budget -= snd->decoded.load() - before;
  }
  std::erase_if(unfinished, [](const unfinished_sound& u) { return !u.stream; });
}
