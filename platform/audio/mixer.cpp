#include "platform/audio/mixer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace {

// How much of one source channel goes to the left and to the right, in
// 256ths. Channel orders are those of Ogg Vorbis; the low-frequency channel
// is left out.
struct side_weights {
  int left;
  int right;
};

constexpr side_weights FRONT_LEFT{256, 0};
constexpr side_weights FRONT_RIGHT{0, 256};
constexpr side_weights BOTH_FULL{256, 256};
constexpr side_weights CENTRE{181, 181};  // about 0.707 on each side
constexpr side_weights BACK_LEFT{181, 0};
constexpr side_weights BACK_RIGHT{0, 181};
constexpr side_weights LOW_FREQUENCY{0, 0};

std::vector<side_weights> layout_of(int channels) {
  static const std::array<std::vector<side_weights>, 9> layouts = {{
      {},
      {BOTH_FULL},
      {FRONT_LEFT, FRONT_RIGHT},
      {FRONT_LEFT, CENTRE, FRONT_RIGHT},
      {FRONT_LEFT, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT},
      {FRONT_LEFT, CENTRE, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT},
      {FRONT_LEFT, CENTRE, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT, LOW_FREQUENCY},
      {FRONT_LEFT, CENTRE, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT, CENTRE, LOW_FREQUENCY},
      {FRONT_LEFT, CENTRE, FRONT_RIGHT, BACK_LEFT, BACK_RIGHT, BACK_LEFT, BACK_RIGHT, LOW_FREQUENCY},
  }};
  if (channels < static_cast<int>(layouts.size())) return layouts[channels];
  std::vector<side_weights> alternating;  // no known layout: alternate sides
  alternating.reserve(static_cast<std::size_t>(channels));
  for (int c = 0; c < channels; ++c) alternating.push_back(c % 2 == 0 ? BACK_LEFT : BACK_RIGHT);
  return alternating;
}

// A file may claim any length (a damaged header, or hours of audio); the
// whole sound is held in memory, so anything past this is cut off.
constexpr std::int64_t LONGEST_SOUND_SECONDS = 600;

std::int16_t clamp16(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                            std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

Sound make_silent_sound(const std::string& name, bool looping) {
  auto snd = std::make_shared<sound>();
  snd->name = name;
  snd->looping = looping;
  return snd;
}

sound_filler::sound_filler(const std::string& name, bool looping, int source_rate, std::int64_t source_frames,
                           std::int64_t ring_frames)
    : snd_(make_silent_sound(name, looping)),
      source_rate_(source_rate),
      source_frames_(
          std::clamp<std::int64_t>(source_frames, 0, LONGEST_SOUND_SECONDS * std::max(source_rate, 1))) {
  if (source_rate_ <= 0) return;
  snd_->frames = source_frames_ * AUDIO_RATE / source_rate_;
  if (ring_frames > 0 && ring_frames < snd_->frames) snd_->ring = ring_frames;
  const std::int64_t held = snd_->ring > 0 ? snd_->ring : snd_->frames;
  // Written a piece at a time and read only below `decoded`, so no need to clear it.
  snd_->pcm = std::make_unique_for_overwrite<std::int16_t[]>(static_cast<std::size_t>(held) * 2);
}

bool sound_filler::complete() const { return written_ >= snd_->frames; }

void sound_filler::start_next_pass() {
  pass_start_ += written_;
  written_ = 0;
  source_base_ = 0;
  pending_.clear();
}

std::int64_t sound_filler::room() const {
  if (snd_->ring == 0) return snd_->frames - written_;
  const std::int64_t written = pass_start_ + written_;
  return std::max<std::int64_t>(0, snd_->heard.load(std::memory_order_acquire) + snd_->ring - written);
}

void sound_filler::write_held() {
  if (!complete()) emit_ready_frames();
}

std::int16_t* sound_filler::frame_at(std::int64_t written) const {
  const std::int64_t frame = pass_start_ + written;
  return snd_->pcm.get() + (snd_->ring > 0 ? frame % snd_->ring : frame) * 2;
}

void sound_filler::append(const std::int16_t* samples, int frames, int channels) {
  if (complete() || frames <= 0 || channels <= 0) return;
  const std::size_t first = pending_.size();
  pending_.resize(first + static_cast<std::size_t>(frames) * 2);
  std::int16_t* out = pending_.data() + first;
  if (channels == 2) {
    std::copy(samples, samples + static_cast<std::ptrdiff_t>(frames) * 2, out);
  } else {
    const std::vector<side_weights> layout = layout_of(channels);
    for (int f = 0; f < frames; ++f, samples += channels) {
      std::int64_t left = 0;
      std::int64_t right = 0;
      for (int c = 0; c < channels; ++c) {
        left += samples[c] * layout[c].left;
        right += samples[c] * layout[c].right;
      }
      *out++ = clamp16(left / 256);
      *out++ = clamp16(right / 256);
    }
  }
  emit_ready_frames();
}

// Output frame i sits at source position i * source_rate / AUDIO_RATE and is
// drawn between the two source frames around it.
void sound_filler::emit_ready_frames() {
  const std::int64_t available = source_base_ + static_cast<std::int64_t>(pending_.size() / 2);
  const std::int64_t end = std::min(snd_->frames, written_ + room());
  if (source_rate_ == AUDIO_RATE) {  // frame for frame, in pieces that stop at the ring's end
    while (written_ < std::min(available, end)) {
      std::int64_t piece = std::min(available, end) - written_;
      if (snd_->ring > 0) piece = std::min(piece, snd_->ring - (pass_start_ + written_) % snd_->ring);
      const auto from = pending_.begin() + static_cast<std::ptrdiff_t>((written_ - source_base_) * 2);
      std::copy(from, from + static_cast<std::ptrdiff_t>(piece * 2), frame_at(written_));
      written_ += piece;
    }
  }
  while (written_ < end) {
    const std::int64_t pos = written_ * source_rate_;
    const std::int64_t index = pos / AUDIO_RATE;
    const std::int64_t frac = pos % AUDIO_RATE;
    const std::int64_t next = (frac != 0 && index + 1 < source_frames_) ? index + 1 : index;
    if (next >= available) break;
    std::int16_t* out = frame_at(written_);
    for (int c = 0; c < 2; ++c) {
      const std::int64_t a = pending_[static_cast<std::size_t>((index - source_base_) * 2 + c)];
      const std::int64_t b = pending_[static_cast<std::size_t>((next - source_base_) * 2 + c)];
      out[c] = static_cast<std::int16_t>(a + (b - a) * frac / AUDIO_RATE);
    }
    ++written_;
  }
  snd_->decoded.store(pass_start_ + written_, std::memory_order_release);

  const std::int64_t still_needed = written_ * source_rate_ / AUDIO_RATE;
  const std::int64_t drop =
      std::clamp<std::int64_t>(still_needed - source_base_, 0, available - source_base_);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(drop * 2));
  source_base_ += drop;
}

Channel mixer::cue(const Sound& snd) {
  auto ch = std::make_shared<channel>();
  ch->snd = snd;
  if (snd && snd->frames > 0) {
    std::lock_guard guard(lock_);
    if (snd->ring > 0 && !snd->listener) snd->listener = ch.get();
    live_.push_back(ch);
  }
  return ch;
}

void mixer::resume(const Channel& ch) {
  if (!ch) return;
  std::lock_guard guard(lock_);
  if (!ch->ended) ch->paused = false;
}

void mixer::pause(const Channel& ch) {
  if (!ch) return;
  std::lock_guard guard(lock_);
  ch->paused = true;
}

void mixer::stop(const Channel& ch) {
  if (!ch) return;
  std::lock_guard guard(lock_);
  ch->ended = true;
  std::erase(live_, ch);
}

void mixer::set_volume(const Channel& ch, float volume) {
  if (!ch) return;
  std::lock_guard guard(lock_);
  ch->volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as 0
}

bool mixer::playing(const Channel& ch) const {
  if (!ch) return false;
  std::lock_guard guard(lock_);
  return ch->snd && ch->snd->frames > 0 && !ch->paused && !ch->ended;
}

void mixer::shorten(const Sound& snd, std::int64_t frames) {
  std::lock_guard guard(lock_);
  snd->frames = std::clamp<std::int64_t>(frames, 0, snd->frames);
}

float mixer::volume(const Channel& ch) const {
  if (!ch) return 0.0f;
  std::lock_guard guard(lock_);
  return ch->volume;
}

std::size_t mixer::live_channels() const {
  std::lock_guard guard(lock_);
  return live_.size();
}

void mixer::mix(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard guard(lock_);
  sum_.assign(static_cast<std::size_t>(frames) * 2, 0);
  for (const Channel& ch : live_) mix_channel(*ch, sum_);
  // Ended channels leave; so do paused ones nobody else holds, since no one
  // can resume them any more.
  std::erase_if(live_, [](const Channel& ch) { return ch->ended || (ch->paused && ch.use_count() == 1); });
  const bool silent = muted_;
  for (std::size_t i = 0; i < sum_.size(); ++i) out[i] = silent ? std::int16_t{0} : clamp16(sum_[i]);
}

// The position moves on whether or not the samples under it are decoded yet
// and whatever the volume, so a channel ends after exactly its sound's length.
void mixer::mix_channel(channel& ch, std::vector<std::int32_t>& sum) {
  if (ch.paused || ch.ended) return;
  sound& snd = *ch.snd;
  const std::int64_t decoded = snd.decoded.load(std::memory_order_acquire);
  const std::int16_t* pcm = snd.pcm.get();
  // A streamed sound's frames are found by their place in the stream, and
  // only its own channel hears them.
  const bool streamed = snd.ring > 0;
  const bool heard = !streamed || snd.listener == &ch;
  const int frames = static_cast<int>(sum.size() / 2);
  for (int i = 0; i < frames; ++i) {
    const std::int64_t at = streamed ? ch.streamed : ch.position;
    if (heard && at < decoded) {
      const std::int16_t* frame = pcm + (streamed ? at % snd.ring : at) * 2;
      sum[i * 2] += static_cast<std::int32_t>(static_cast<float>(frame[0]) * ch.volume);
      sum[i * 2 + 1] += static_cast<std::int32_t>(static_cast<float>(frame[1]) * ch.volume);
    }
    ++ch.streamed;
    if (++ch.position >= snd.frames) {
      if (!snd.looping) {
        ch.ended = true;
        break;
      }
      ch.position = 0;
    }
  }
  if (streamed && heard) snd.heard.store(ch.streamed, std::memory_order_release);
}
