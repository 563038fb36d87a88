// The headless backend: no window, no audio device, a virtual clock that
// advances 1/60 s of game time per presented frame, and input only from the
// script. At a slower speed the frames are paced longer: the clock reads that
// much more, which the services scale back to the same game time.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backends/backend.h"
#include "platform/backends/backend_host.h"
#include "platform/bounded_read.h"
#include "platform/images/decode_png.h"
#include "platform/input/script.h"

namespace {

class headless_backend : public backend {
 public:
  headless_backend(const platform_options& options, std::vector<script_event> events, backend_host& host)
      : host_(host),
        shots_(options.shots),
        events_(std::move(events)),
        display_(options.display),
        speed_(options.speed) {
    std::stable_sort(events_.begin(), events_.end(),
                     [](const script_event& a, const script_event& b) { return a.frame < b.frame; });
    joystick_attached_ = std::any_of(events_.begin(), events_.end(), [](const script_event& e) {
      return e.kind == script_event::joy_button || e.kind == script_event::joy_axis;
    });
  }

  bool open_display(int, int, bool) override { return true; }

  frame_input present(const raster& frame, int) override {
    for (const auto& shot : shots_)
      if (shot.frame == presented_ && !encode_png(shot.path, frame.pixels(), frame.width(), frame.height())) {
        std::fprintf(stderr, "glyphfall: cannot write the shot %s: %s\n", shot.path.c_str(),
                     std::strerror(errno));
        host_.set_exit_status(1);
      }
    std::array<std::int16_t, 2 * 735> samples;
    host_.mix_sound(samples.data(), 735);
    suspend_left_ += suspend_after_present_;
    suspend_after_present_ = 0;
    ++presented_;
    return {};
  }

  // Events of frame F become pending at the start of frame F.
  frame_input frame_started() override {
    frame_input read;
    while (next_event_ < events_.size() && events_[next_event_].frame <= presented_) {
      take(events_[next_event_], read);
      ++next_event_;
    }
    return read;
  }

  frame_input pump_events() override { return {}; }

  int millisecs() override {
    const std::int64_t game_ms = presented_ * 1000 / 60 + waited_ms_;
    const std::int64_t ms = (game_ms * 100 + speed_ - 1) / speed_;
    return static_cast<int>(static_cast<std::uint32_t>(ms));
  }

  void delay(int ms) override {
    if (ms > 0) waited_ms_ += std::int64_t{ms} * speed_ / 100;
  }

  // A signal to end ends a suspension, as a close request does.
  bool suspended() override {
    if (suspend_left_ <= 0 || host_.exit_signal_taken()) return false;
    --suspend_left_;
    ++waited_ms_;
    return true;
  }

  bool take_terminate() override {
    const bool asked = close_asked_ || host_.exit_signal_taken();
    close_asked_ = false;
    return asked;
  }

  void move_pointer(int, int) override {}
  void hide_pointer() override {}
  void set_title(const std::string&) override {}
  int joystick_count(frame_input&) override { return joystick_attached_ ? 1 : 0; }
  void shutdown() override {}
  display_settings display() const override { return display_; }

 private:
  // Closing and suspending are the backend's own; the rest is input.
  void take(const script_event& e, frame_input& read) {
    if (e.kind == script_event::close_window) close_asked_ = true;
    else if (e.kind == script_event::suspend)
      suspend_after_present_ += e.a;  // taken when the frame is presented
    else read.events.push_back(e);
  }

  backend_host& host_;
  std::vector<headless_shot> shots_;
  std::vector<script_event> events_;
  std::size_t next_event_ = 0;
  std::int64_t presented_ = 0;
  std::int64_t waited_ms_ = 0;              // game time
  std::int64_t suspend_after_present_ = 0;  // ms, after the frame being drawn
  std::int64_t suspend_left_ = 0;
  bool close_asked_ = false;
  bool joystick_attached_ = false;  // a script that uses the joystick has one from the start
  display_settings display_;
  std::int64_t speed_;  // percent of the normal pace
};

}  // namespace

std::unique_ptr<backend> make_headless_backend(const platform_options& options, backend_host& host,
                                               std::string& error) {
  std::vector<script_event> events;
  if (!options.script_path.empty()) {
    std::string text, why;
    if (!read_bounded(options.script_path, MAX_RECORDING_BYTES, text, why)) {
      error = "cannot read the script " + why;
      return nullptr;
    }
    parsed_script script = parse_script(text);
    if (!script.error.empty()) {
      error = script.error;
      return nullptr;
    }
    events = std::move(script.events);
  }
  return std::make_unique<headless_backend>(options, std::move(events), host);
}
