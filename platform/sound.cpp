// Loading sounds and the game's channel calls, over one mixer shared with the
// audio thread. Long sounds (music) are decoded a slice per presented frame,
// so starting a track never holds up a frame.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/mixer.h"
#include "platform/context.h"
#include "platform/loading_ahead.h"
#include "platform/platform.h"
#include "platform/sounds_ahead.h"

namespace {

// A frame plays 735 frames of sound and the device asks for 1024 at a time.
// Starting a track decodes only enough to outrun the device; each presented
// frame then decodes about 5.6 frames' worth, so decoding stays well ahead of
// playing while costing every frame little.
constexpr std::int64_t WHOLE_DECODE_LIMIT = 2 * AUDIO_RATE;  // longer sounds are decoded in slices
constexpr std::int64_t FIRST_SLICE = 8192;                   // of a long sound, decoded by load_sound itself
constexpr std::int64_t SLICE_PER_PUMP = 4096;
// Long sounds stream through a ring of about three seconds rather than being
// held whole (a minute of music is 10 MB). The pump refills it far faster
// than it plays, so only a stall of that long falls silent.
constexpr std::int64_t STREAM_RING = 1 << 17;

// Never destroyed: the audio thread may still be mixing while the process
// exits (an exit from inside a system library, say), and must not meet a
// mixer that is gone.
mixer& game_mixer() {
  static mixer& the_mixer = *new mixer;
  return the_mixer;
}

// The rates the mixer resamples from; a header claiming anything else is damaged.
constexpr int LOWEST_RATE = 8000;
constexpr int HIGHEST_RATE = 192000;
// No sound of ours comes near this; past it the file is read no further.
constexpr std::int64_t LONGEST_FILE_BYTES = 64LL << 20;

// Where the file's last whole run of Ogg pages ends, found by stepping from
// page header to page header. libvorbisfile looks for the last page by
// searching backwards from the end of the file, which takes time growing with
// the square of any junk after it; it is shown the file only up to here.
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
    at += 27 + segments + body;
  }
  return std::min(at, size);
}

struct bounded_file {
  std::FILE* file = nullptr;
  std::int64_t end = 0;
};

std::size_t read_bounded(void* dest, std::size_t size, std::size_t count, void* source) {
  auto* f = static_cast<bounded_file*>(source);
  const std::int64_t at = ftello(f->file);
  if (size == 0 || at < 0 || at >= f->end) return 0;
  const auto room = static_cast<std::size_t>(f->end - at) / size;
  return std::fread(dest, size, std::min(count, room), f->file);
}

int seek_bounded(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<bounded_file*>(source);
  if (whence == SEEK_END) return fseeko(f->file, f->end + offset, SEEK_SET);
  return fseeko(f->file, offset, whence);
}

long tell_bounded(void* source) {
  return static_cast<long>(ftello(static_cast<bounded_file*>(source)->file));
}

class ogg_track {
 public:
  // Only regular files are opened: a pipe or a device could stall us.
  explicit ogg_track(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    file_.file = std::fopen(path.c_str(), "rb");
    if (!file_.file) return;
    const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    file_.end = error ? 0 : end_of_pages(file_.file, size);
    open_from_start();
  }
  ~ogg_track() {
    if (open_) ov_clear(&vorbis_);
    if (file_.file) std::fclose(file_.file);
  }
  ogg_track(const ogg_track&) = delete;
  ogg_track& operator=(const ogg_track&) = delete;

  // The file read again from its start by a decoder of its own, which
  // decodes the same samples as the first time (seeking need not).
  bool open_from_start() {
    if (open_) ov_clear(&vorbis_);
    std::rewind(file_.file);
    const ov_callbacks callbacks{read_bounded, seek_bounded, nullptr, tell_bounded};
    open_ = ov_open_callbacks(&file_, &vorbis_, nullptr, 0, callbacks) == 0;
    return open_;
  }

  bool is_open() const { return open_; }
  int rate() {
    const vorbis_info* info = open_ ? ov_info(&vorbis_, -1) : nullptr;
    return info ? static_cast<int>(info->rate) : 0;
  }
  std::int64_t source_frames() { return open_ ? ov_pcm_total(&vorbis_, -1) : 0; }

  // Decodes into filler until the sound holds `until` frames, or its ring is
  // full. A looping streamed sound starts its file over at its end. False
  // once the file has nothing more to give.
  bool decode(sound_filler& filler, std::int64_t until) {
    constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
    const sound& snd = *filler.result();
    std::int16_t buffer[4096];
    for (;;) {
      filler.write_held();
      if (filler.complete()) {
        if (snd.ring == 0 || !snd.looping || snd.frames == 0 || !open_from_start()) return false;
        filler.start_next_pass();
      }
      if (snd.decoded.load() >= until || filler.room() == 0) return true;
      int link = 0;
      const long got =
          ov_read(&vorbis_, reinterpret_cast<char*>(buffer), sizeof buffer, big_endian, 2, 1, &link);
      if (got == OV_HOLE) continue;
      const vorbis_info* info = ov_info(&vorbis_, link);
      if (got <= 0 || !info || info->rate != rate()) return false;
      filler.append(buffer, static_cast<int>(got / 2 / info->channels), info->channels);
    }
  }

 private:
  bounded_file file_;
  OggVorbis_File vorbis_{};
  bool open_ = false;
};

struct unfinished_sound {
  std::unique_ptr<ogg_track> track;
  sound_filler filler;
};

// A file may claim more than it holds: the sound ends where decoding did.
void ends_where_decoding_ended(const sound_filler& filler) {
  if (!filler.complete()) game_mixer().shorten(filler.result(), filler.result()->decoded.load());
}

// Short sounds finished on a thread of their own, where the backend asks for
// it: decoding every effect at once would hold up the window's first frame
// by some 30 ms, and until a frame is written it plays as silence.
class background_decoder {
 public:
  void add(unfinished_sound job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      if (!started_) std::thread([this] { serve(); }).detach();
      started_ = true;
    }
    wake_.notify_one();
  }

 private:
  void serve() {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      unfinished_sound job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job.track->decode(job.filler, job.filler.result()->frames);
      ends_where_decoding_ended(job.filler);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<unfinished_sound> jobs_;
  bool started_ = false;
};

// Never destroyed, like the mixer: its thread may still be decoding at exit.
background_decoder& short_sound_decoder() {
  static background_decoder& decoder = *new background_decoder;
  return decoder;
}

bool short_sounds_in_background = false;
std::vector<unfinished_sound> unfinished;  // oldest first
std::set<std::string> told_paths;          // each path is told once a run
std::vector<std::string> unusable_untold;
std::vector<std::string> missing_untold;

std::string game_path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool missing_file(const std::string& file) {
  std::error_code error;
  return !std::filesystem::exists(std::filesystem::symlink_status(file, error)) ||
         (std::filesystem::is_symlink(file, error) && !std::filesystem::exists(file, error));
}

Sound unusable(const std::string& file, const std::string& why, const std::string& name, bool looping) {
  if (told_paths.insert(file).second) {
    if (missing_file(file)) missing_untold.push_back(file);
    else unusable_untold.push_back(why.empty() ? file : file + " (" + why + ")");
  }
  return make_silent_sound(name, looping);
}

void tell_missing() {
  if (missing_untold.empty()) return;
  const std::filesystem::path folder = std::filesystem::absolute(missing_untold.front()).parent_path();
  std::string line = "glyphfall: sound files missing from " + folder.string() + ", playing without them: ";
  for (std::size_t i = 0; i < missing_untold.size(); ++i) {
    const std::filesystem::path file = std::filesystem::absolute(missing_untold[i]);
    line += (i ? ", " : "") + (file.parent_path() == folder ? file.filename().string() : file.string());
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  missing_untold.clear();
}

void tell_unusable() {
  if (unusable_untold.empty()) return;
  std::string line = "glyphfall: sound files not usable, playing silently: ";
  for (std::size_t i = 0; i < unusable_untold.size(); ++i) line += (i ? ", " : "") + unusable_untold[i];
  std::fprintf(stderr, "%s\n", line.c_str());
  unusable_untold.clear();
}

// A sound file opened and decoded as far as loading goes, not yet handed on.
struct opened_sound {
  std::unique_ptr<ogg_track> track;
  std::optional<sound_filler> filler;  // set when the file decodes
  std::string why;                     // what is wrong with a file that does not
  bool whole = false;                  // decoded whole, not streamed
  bool more = false;                   // decoding left to do
};

// A short sound decodes its first packet here, which shows that it decodes;
// a long one the first slice it streams from.
opened_sound open_sound(const std::string& file, bool looping) {
  opened_sound s;
  s.track = std::make_unique<ogg_track>(file);
  if (!s.track->is_open() || s.track->source_frames() <= 0) return s;
  const int rate = s.track->rate();
  if (rate < LOWEST_RATE || rate > HIGHEST_RATE) {
    s.why = "a rate of " + std::to_string(rate) + " Hz";
    return s;
  }
  const std::int64_t source_frames = s.track->source_frames();
  s.whole = source_frames <= WHOLE_DECODE_LIMIT * rate / AUDIO_RATE;
  sound_filler filler(std::filesystem::path(file).stem().string(), looping, rate, source_frames,
                      s.whole ? 0 : STREAM_RING);
  s.more = s.track->decode(filler, s.whole ? 1 : FIRST_SLICE);
  if (filler.result()->decoded.load() > 0) s.filler.emplace(std::move(filler));
  return s;
}

// The file's identity as far as a look at it tells: a file written again
// since it was opened ahead is opened anew.
struct file_seen {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written;
  bool operator==(const file_seen&) const = default;
};

std::optional<file_seen> look_at(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return file_seen{size, written};
}

// Short effects are small files; larger ones hold music, streamed as it plays.
constexpr std::uintmax_t LARGEST_FILE_OPENED_AHEAD = 256 * 1024;

struct sound_ahead {
  std::filesystem::path file;  // absolute
  std::optional<file_seen> seen;
  std::optional<opened_sound> opened;  // opened to play once
};
// Never destroyed, like the pictures loaded ahead.
std::vector<sound_ahead>* sounds_ahead = nullptr;

std::optional<opened_sound> take_sound_opened_ahead(const std::string& file, bool looping) {
  if (!sounds_ahead || looping) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  for (sound_ahead& s : *sounds_ahead) {
    if (s.file != absolute) continue;
    finish_loading_ahead();
    std::optional<opened_sound> opened = std::exchange(s.opened, std::nullopt);
    if (!opened || look_at(absolute) != s.seen) return std::nullopt;
    return opened;
  }
  return std::nullopt;
}

}  // namespace

int list_sounds_to_open_ahead() {
  if (!sounds_ahead) sounds_ahead = new std::vector<sound_ahead>;
  sounds_ahead->clear();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute("data", error);
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& file = it->path();
    if (file.extension() != ".ogg" || !it->is_regular_file(error)) continue;
    const std::optional<file_seen> seen = look_at(file);
    if (seen && seen->size <= LARGEST_FILE_OPENED_AHEAD) sounds_ahead->push_back({file, seen, std::nullopt});
  }
  return static_cast<int>(sounds_ahead->size());
}

void open_sound_ahead(int index) {
  sound_ahead& s = (*sounds_ahead)[static_cast<std::size_t>(index)];
  opened_sound opened = open_sound(s.file.string(), false);
  if (opened.filler) s.opened = std::move(opened);
}

Sound load_sound(const std::string& path, int flags) {
  const std::string file = game_path(path);
  const bool looping = (flags & LOOPING_SOUND) != 0;
  std::optional<opened_sound> taken = take_sound_opened_ahead(file, looping);
  opened_sound s = taken ? std::move(*taken) : open_sound(file, looping);
  if (!s.filler) return unusable(file, s.why, std::filesystem::path(file).stem().string(), looping);
  sound_filler& filler = *s.filler;
  // The rest of a short sound is decoded now, or on a thread of its own.
  if (s.whole && s.more && !short_sounds_in_background)
    s.more = s.track->decode(filler, filler.result()->frames);
  const Sound snd = filler.result();
  if (!s.more) ends_where_decoding_ended(filler);
  else if (s.whole) short_sound_decoder().add({std::move(s.track), std::move(filler)});
  else unfinished.push_back({std::move(s.track), std::move(filler)});
  return snd;
}

void look_for_sound_files(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const std::string file = game_path(path);
    if (missing_file(file) && told_paths.insert(file).second) missing_untold.push_back(file);
  }
}

void audio_pump() {
  // Sounds the game has let go of are not worth finishing.
  std::erase_if(unfinished, [](const unfinished_sound& u) { return u.filler.result().use_count() == 1; });
  // The newest sound is the one most likely to be heard now.
  std::int64_t budget = SLICE_PER_PUMP;
  for (auto it = unfinished.rbegin(); it != unfinished.rend() && budget > 0; ++it) {
    const Sound& snd = it->filler.result();
    const std::int64_t before = snd->decoded.load();
    if (!it->track->decode(it->filler, before + budget)) {
      ends_where_decoding_ended(it->filler);
      it->track.reset();
    }
    budget -= snd->decoded.load() - before;
  }
  std::erase_if(unfinished, [](const unfinished_sound& u) { return !u.track; });
  tell_missing();
  tell_unusable();
}

void decode_short_sounds_in_background(bool on) { short_sounds_in_background = on; }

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
void toggle_mute() { game_mixer().set_muted(!game_mixer().muted()); }
bool sound_muted() { return game_mixer().muted(); }
std::string sound_name(const Sound& snd) { return snd ? snd->name : ""; }
std::string channel_sound_name(const Channel& ch) { return ch && ch->snd ? ch->snd->name : ""; }
