// The sound loader on any bytes: decoded from memory and converted for the
// mixer, and loaded from a file as the game loads its sounds. Either a sound
// or a silent one comes out; never a crash, a leak or a runaway allocation.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/decode_ogg.h"
#include "platform/audio/mixer.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {
const std::string& scratch_file() {
  static const std::string path = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return (base / ("glyphfall-fuzz-" + std::to_string(getpid()) + ".ogg")).string();
  }();
  return path;
}

void check_sound(const Sound& snd) {
  if (!snd) std::abort();
  const std::int64_t decoded = snd->decoded.load();
  if (decoded < 0 || decoded > snd->frames || (snd->frames > 0 && !snd->pcm)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto audio = decode_ogg({data, size})) {
    const std::int64_t frames = static_cast<std::int64_t>(audio->samples.size()) / audio->channels;
    sound_filler filler("fuzz", false, audio->rate, frames);
    filler.append(audio->samples.data(), static_cast<int>(frames), audio->channels);
    check_sound(filler.result());
  }

  {
    std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    const Sound snd = load_sound(scratch_file());
    check_sound(snd);
    // Played a few frames as the headless backend plays it, long sounds
    // decoding on as they go.
    const Channel ch = cue_sound(snd);
    resume_channel(ch);
    std::int16_t samples[2 * 735];
    for (int frame = 0; frame < 8; ++frame) {
      audio_mix(samples, 735);
      audio_pump();
    }
    check_sound(snd);
    stop_channel(ch);
  }
  audio_pump();  // lets go of whatever is still being decoded
  return 0;
}
