// The platform as its backends see it (backends/backend_host.h): the
// services' own state and calls, behind the host they hand each backend.
#include "platform/audio/audio.h"
#include "platform/backends/backend_host.h"
#include "platform/context.h"
#include "platform/startup.h"

namespace {

class services_host final : public backend_host {
 public:
  raster& frame() override { return platform().frame; }
  long presented() const override { return platform().presented; }
  bool pace_closely() const override { return platform().pace_closely; }
  long frame_limit() const override { return platform().frame_limit; }
  bool limit_reached() const override { return platform().limit_reached; }

  std::optional<state_fields> game_state(long sounds_from) override {
    platform_context& p = platform();
    if (!p.state_source) return std::nullopt;
    p.reporting = true;
    state_fields fields = p.state_source(sounds_from);
    p.reporting = false;
    return fields;
  }

  void set_exit_status(int status) override { ::set_exit_status(status); }
  bool exit_signal_taken() const override { return ::exit_signal_taken(); }

  void mix_sound(std::int16_t* out, int frames) override { audio_mix(out, frames); }
  void pump_music() override { audio_pump(); }
  void decode_short_sounds_in_background(bool on) override { ::decode_short_sounds_in_background(on); }

 private:
  void end_the_run(int status) override { ::end_run(status); }
  void lose_the_display() override { ::display_lost(); }
  void end_the_session() override { ::session_ended(); }
};

}  // namespace

backend_host& platform_host() {
  // Never destroyed: the audio device's thread may still mix while the
  // program exits.
  static backend_host& host = *new services_host;
  return host;
}
