// Loading sounds and the game's channel calls, over one mixer shared with the
// audio thread. Long sounds (music) are decoded a slice per presented frame,
// so starting a track never holds up a frame.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/context.h"
#include "platform/mixer.h"
#include "platform/platform.h"

namespace {

// A frame plays 735 frames of sound and the device asks for 1024 at a time.
// Starting a track decodes only enough to outrun the device; each presented
// frame then decodes about 5.6 frames' worth, so decoding stays well ahead of
// playing while costing every frame little.
constexpr std::int64_t WHOLE_DECODE_LIMIT = 2 * AUDIO_RATE;  // longer sounds are decoded in slices
constexpr std::int64_t FIRST_SLICE = 8192;                   // decoded by load_sound itself
constexpr std::int64_t SLICE_PER_PUMP = 4096;

// Never destroyed: the audio thread may still be mixing while the process
// exits (an exit from inside a system library, say), and must not meet a
// mixer that is gone.
mixer& game_mixer() {
  static mixer& the_mixer = *new mixer;
  return the_mixer;
}

class ogg_track {
 public:
  explicit ogg_track(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) open_ = ov_fopen(path.c_str(), &file_) == 0;
  }
  ~ogg_track() {
    if (open_) ov_clear(&file_);
  }
  ogg_track(const ogg_track&) = delete;
  ogg_track& operator=(const ogg_track&) = delete;

  bool is_open() const { return open_; }
  int rate() {
    const vorbis_info* info = open_ ? ov_info(&file_, -1) : nullptr;
    return info ? static_cast<int>(info->rate) : 0;
  }
  std::int64_t source_frames() { return open_ ? ov_pcm_total(&file_, -1) : 0; }

  // Decodes into filler until the sound holds `until` frames. False once the
  // file has nothing more to give.
  bool decode(sound_filler& filler, std::int64_t until) {
    constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
    std::int16_t buffer[4096];
    while (!filler.complete() && filler.result()->decoded.load() < until) {
      int link = 0;
      const long got =
          ov_read(&file_, reinterpret_cast<char*>(buffer), sizeof buffer, big_endian, 2, 1, &link);
      if (got == OV_HOLE) continue;
      const vorbis_info* info = ov_info(&file_, link);
      if (got <= 0 || !info) return false;
      filler.append(buffer, static_cast<int>(got / 2 / info->channels), info->channels);
    }
    return !filler.complete();
  }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

struct unfinished_sound {
  std::unique_ptr<ogg_track> track;
  sound_filler filler;
};

std::vector<unfinished_sound> unfinished;  // oldest first
std::set<std::string> unusable_paths;
std::vector<std::string> unreported_paths;

std::string game_path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

Sound unusable(const std::string& path, const std::string& name, bool looping) {
  if (unusable_paths.insert(path).second) unreported_paths.push_back(path);
  return make_silent_sound(name, looping);
}

}  // namespace

Sound load_sound(const std::string& path, int flags) {
  const std::string file = game_path(path);
  const std::string name = std::filesystem::path(file).stem().string();
  const bool looping = (flags & LOOPING_SOUND) != 0;

  auto track = std::make_unique<ogg_track>(file);
  if (!track->is_open() || track->rate() <= 0 || track->source_frames() <= 0)
    return unusable(file, name, looping);
  sound_filler filler(name, looping, track->rate(), track->source_frames());
  const Sound snd = filler.result();
  const std::int64_t first = snd->frames > WHOLE_DECODE_LIMIT ? FIRST_SLICE : snd->frames;
  const bool more = track->decode(filler, first);
  if (snd->decoded.load() == 0) return unusable(file, name, looping);
  if (more) unfinished.push_back({std::move(track), std::move(filler)});
  return snd;
}

void audio_pump() {
  // Sounds the game has let go of are not worth finishing.
  std::erase_if(unfinished, [](const unfinished_sound& u) { return u.filler.result().use_count() == 1; });
  // The newest sound is the one most likely to be heard now.
  std::int64_t budget = SLICE_PER_PUMP;
  for (auto it = unfinished.rbegin(); it != unfinished.rend() && budget > 0; ++it) {
    const Sound& snd = it->filler.result();
    const std::int64_t before = snd->decoded.load();
    if (!it->track->decode(it->filler, before + budget)) it->track.reset();
    budget -= snd->decoded.load() - before;
  }
  std::erase_if(unfinished, [](const unfinished_sound& u) { return !u.track; });

  if (unreported_paths.empty()) return;
  std::string line = "glyphfall: sound files not usable, playing silently: ";
  for (std::size_t i = 0; i < unreported_paths.size(); ++i) line += (i ? ", " : "") + unreported_paths[i];
  std::fprintf(stderr, "%s\n", line.c_str());
  unreported_paths.clear();
}

void audio_mix(std::int16_t* out, int frames) { game_mixer().mix(out, frames); }

Channel alloc_channel() { return std::make_shared<channel>(); }
Channel cue_sound(const Sound& snd) { return game_mixer().cue(snd); }
void set_channel_volume(const Channel& ch, float volume) { game_mixer().set_volume(ch, volume); }
void resume_channel(const Channel& ch) { game_mixer().resume(ch); }
void pause_channel(const Channel& ch) { game_mixer().pause(ch); }
void stop_channel(const Channel& ch) { game_mixer().stop(ch); }
bool channel_playing(const Channel& ch) {
  const bool live = game_mixer().playing(ch);
  const platform_context& p = platform();
  return p.active && !p.reporting ? p.active->channel_playing(live) : live;
}
float channel_volume(const Channel& ch) { return game_mixer().volume(ch); }
std::string sound_name(const Sound& snd) { return snd ? snd->name : ""; }
std::string channel_sound_name(const Channel& ch) { return ch && ch->snd ? ch->snd->name : ""; }
