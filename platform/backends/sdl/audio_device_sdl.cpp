// The SDL audio device. Without a sound card SDL's "dummy" driver takes over:
// it keeps calling back at the device's pace, so channels start, loop and end
// exactly as they would with sound.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/backends/sdl/audio_device_sdl.h"

namespace {

SDL_AudioDeviceID device = 0;
bool device_is_real = false;
bool subsystem_started = false;
bool told_silent = false;
std::thread opener;

void fill_from_mixer(void* host, Uint8* stream, int bytes) {
  static_cast<backend_host*>(host)->mix_sound(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

SDL_AudioDeviceID open_device(backend_host& host) {
  SDL_AudioSpec wanted{};
  wanted.freq = AUDIO_RATE;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = fill_from_mixer;
  wanted.userdata = &host;
  SDL_AudioSpec obtained{};
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

bool start_subsystem() {
  subsystem_started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  return subsystem_started;
}

void stop_subsystem() {
  if (subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_started = false;
}

// ALSA with no card under /dev/snd fails to open and fills stderr on the way.
bool worth_opening() {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver) return false;
  std::error_code error;
  return std::strcmp(driver, "alsa") != 0 || std::filesystem::exists("/dev/snd", error);
}

}  // namespace

bool audio_device_open(backend_host& host) {
  if (device != 0) return device_is_real;
  if (start_subsystem() && worth_opening()) device = open_device(host);
  const char* driver = SDL_GetCurrentAudioDriver();
  device_is_real = device != 0 && driver && std::strcmp(driver, "dummy") != 0;
  if (device == 0) {
    stop_subsystem();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (start_subsystem()) device = open_device(host);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (!device_is_real && !told_silent) std::fprintf(stderr, "glyphfall: no audio device, playing silently\n");
  told_silent = told_silent || !device_is_real;
  if (device != 0) SDL_PauseAudioDevice(device, 0);
  return device_is_real;
}

// Finding and opening a sound device can take a tenth of a second (ALSA
// looks at every possible card), which need not hold up the first frame:
// until it is open the mixer's channels simply wait.
void audio_device_open_soon(backend_host& host) {
  if (!opener.joinable()) opener = std::thread([&host] { audio_device_open(host); });
}

void audio_device_close() {
  if (opener.joinable()) opener.join();
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
  device_is_real = false;
  stop_subsystem();
}
