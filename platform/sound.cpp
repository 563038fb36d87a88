// The game's sound services and the backends' audio calls, over one mixer
// shared with the audio thread. The jobs behind them live in platform/audio/.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/decoder_thread.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_loading.h"
#include "platform/audio/sound_reports.h"
#include "platform/audio/sounds_opened_ahead.h"
#include "platform/context.h"
#include "platform/loading_ahead.h"
#include "platform/platform.h"
#include "platform/sounds_ahead.h"

namespace {

struct sound_state {
  mixer game_mixer;
  decoder_thread short_sound_decoder;
  bool short_sounds_in_background = false;
  std::vector<unfinished_sound> unfinished;  // oldest first
  sound_reports reports;
  sounds_opened_ahead ahead;
};

// Never destroyed: the audio thread may still be mixing while the process
// exits (an exit from inside a system library, say), the decoder thread
// decoding and the helper opening sounds ahead, and none must meet a part
// that is gone.
sound_state& sounds() {
  static sound_state& state = *new sound_state;
  return state;
}

mixer& game_mixer() { return sounds().game_mixer; }

std::string game_path(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

int list_sounds_to_open_ahead() {
  std::error_code error;
  return sounds().ahead.list(std::filesystem::absolute("data", error));
}

void open_sound_ahead(int index) { sounds().ahead.open(index); }

Sound load_sound(const std::string& path, int flags) {
  sound_state& state = sounds();
  const std::string file = game_path(path);
  const bool looping = (flags & LOOPING_SOUND) != 0;
  std::optional<opened_sound> taken = state.ahead.take(file, looping, finish_loading_ahead);
  opened_sound s = taken ? std::move(*taken) : open_sound(file, looping);
  if (!s.filler) {
    state.reports.unusable(file, s.why);
    return make_silent_sound(std::filesystem::path(file).stem().string(), looping);
  }
  sound_filler& filler = *s.filler;
  // The rest of a short sound is decoded now, or on a thread of its own.
  if (s.whole && s.more && !state.short_sounds_in_background)
    s.more = s.stream->decode(filler, filler.result()->frames);
  Sound snd = filler.result();
  if (!s.more) {
    end_where_decoding_ended(state.game_mixer, filler);
  } else if (s.whole) {
    auto job = std::make_shared<unfinished_sound>(unfinished_sound{std::move(s.stream), std::move(filler)});
    state.short_sound_decoder.add([job, &state] {
      job->stream->decode(job->filler, job->filler.result()->frames);
      end_where_decoding_ended(state.game_mixer, job->filler);
    });
  } else {
    state.unfinished.push_back({std::move(s.stream), std::move(filler)});
  }
  return snd;
}

void look_for_sound_files(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) sounds().reports.look_for(game_path(path));
}

void audio_pump() {
  sound_state& state = sounds();
  decode_a_slice(state.unfinished, state.game_mixer);
  state.reports.tell();
}

void decode_short_sounds_in_background(bool on) { sounds().short_sounds_in_background = on; }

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
