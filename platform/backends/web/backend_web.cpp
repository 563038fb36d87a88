// The browser backend: the frame goes to the page's canvas, the page's mouse
// and keys come in through web_input, the mixer feeds Web Audio, and a frame
// is presented by handing control back to the browser until the next frame is
// due (the build's asynchronous mode turns the game's own loop into that).
#include "platform/backends/web/backend_web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/backends/backend_host.h"
#include "platform/input/frame_input.h"

namespace {

constexpr int frames_per_step_mix = 735;  // 1/60 s at 44.1 kHz

struct page_event {
  int kind;  // 0 pointer moved, 1 mouse button, 2 key, 3 gamepad in (a 1) or out, 4 its axes, 5 its button
  int a;
  int b;
};

std::vector<page_event> pending_events;
std::vector<std::int16_t> audio_buffer;
web_options options_in_force;
// The page asks for sound through web_audio_mix, which takes nothing of ours:
// the host of the backend last made mixes it.
backend_host* mixing_host = nullptr;

// clang-format off
EM_JS(void, page_open_canvas, (int width, int height), {
  if (Module.glyphfallOpenCanvas) Module.glyphfallOpenCanvas(width, height);
});

EM_JS(void, page_show_frame, (const std::uint8_t* rgba, int width, int height), {
  if (Module.glyphfallShowFrame) Module.glyphfallShowFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

EM_JS(double, page_now_ms, (), { return performance.now(); });

EM_JS(int, page_hidden, (), { return typeof document !== 'undefined' && document.hidden ? 1 : 0; });

EM_JS(void, page_set_title, (const char* title), {
  if (typeof document !== 'undefined') document.title = UTF8ToString(title);
});

EM_JS(void, page_hide_pointer, (), {
  if (Module.canvas) Module.canvas.style.cursor = 'none';
});

// The page reads its gamepads and hands what changed to web_input.
EM_JS(void, page_poll_input, (), {
  if (Module.glyphfallPollInput) Module.glyphfallPollInput();
});

// Time the page spent hidden, which the game's clock leaves out.
EM_JS(double, page_hidden_ms, (), { return Module.glyphfallHiddenMs ? Module.glyphfallHiddenMs() : 0; });

// The game has ended: the page shows its end screen, and this program waits
// for ever rather than exit, which would leave the page an exception to
// report (a new game is a new instance of the program).
EM_ASYNC_JS(void, page_game_ended, (), {
  if (Module.glyphfallEnded) Module.glyphfallEnded();
  await new Promise(function() {});
});

EM_JS(void, page_frame_presented, (int frame), {
  if (Module.glyphfallPresented) Module.glyphfallPresented(frame);
});

// Sleeps until the browser's next animation frame at or after due_ms, so the
// game runs at 60 frames a second whatever the display's own rate, and for
// as long as the page holds the game (a watched game paused). A fast watched
// game behind its schedule goes on at once, several frames to a refresh.
EM_ASYNC_JS(void, page_wait_for_frame, (double due_ms, int fast), {
  await new Promise(function(wake) {
    function held() { return Module.glyphfallHeld && Module.glyphfallHeld(); }
    function tick() {
      if (held() || performance.now() < due_ms - 1.5) { requestAnimationFrame(tick); return; }
      if (Module.glyphfallWoken) Module.glyphfallWoken();
      wake();
    }
    if (fast && !held() && performance.now() >= due_ms - 1.5) wake();
    else if (typeof requestAnimationFrame === 'undefined') setTimeout(wake, Math.max(0, due_ms - performance.now()));
    else requestAnimationFrame(tick);
  });
});

// How many times faster than played the page shows the game: a watched game
// at 2x or 4x, else 1.
EM_JS(double, page_speed, (), { return Module.glyphfallSpeed ? Module.glyphfallSpeed() : 1; });

// Stepped mode: sleeps until the page allows another frame.
EM_ASYNC_JS(void, page_wait_for_step, (), {
  await new Promise(function(wake) { Module.glyphfallWaitStep(wake); });
});
// clang-format on

class web_backend : public backend {
 public:
  web_backend(const web_options& options, const display_settings& display, backend_host& host)
      : options_(options), display_(display), host_(host) {}

  bool open_display(int width, int height, bool) override {
    rgba_.resize(static_cast<std::size_t>(width) * height);
    page_open_canvas(width, height);
    start_ms_ = page_now_ms() - page_hidden_ms();
    due_ms_ = page_now_ms();
    return true;
  }

  frame_input present(const raster& frame, int) override {
    show(frame);
    ++presented_;
    page_frame_presented(static_cast<int>(presented_));
    if (options_.stepped) {
      std::array<std::int16_t, 2 * frames_per_step_mix> samples;
      host_.mix_sound(samples.data(), frames_per_step_mix);
      page_wait_for_step();
      return {};
    }
    // A frame more than one period late starts a new schedule rather than
    // rushing to catch up; a fast watched game catches up on the frames
    // between the display's refreshes, up to a tenth of a second.
    const double now = page_now_ms();
    const double speed = page_speed();
    const double period = 1000.0 / 60.0 / speed;
    const bool fast = speed > 1.0;
    due_ms_ += period;
    if (now > due_ms_ + (fast ? 100.0 : period)) due_ms_ = now;
    page_wait_for_frame(due_ms_, fast ? 1 : 0);
    return {};
  }

  // The page's keys reach the game alone: the platform's mute key does not
  // act in the page.
  frame_input frame_started() override {
    page_poll_input();
    frame_input read;
    read.platform_keys_act = false;
    for (const page_event& e : pending_events) {
      switch (e.kind) {
        case 0: read.move(e.a, e.b); break;
        case 1: read.click(e.a); break;
        case 2: read.key(e.a); break;
        case 3:
          if ((e.a != 0) != pad_attached_) {
            pad_attached_ = e.a != 0;
            if (pad_attached_) read.joy_attach();
            else read.joy_remove();
          }
          break;
        case 4: read.joy_axes(static_cast<float>(e.a) / 1000.0f, static_cast<float>(e.b) / 1000.0f); break;
        case 5: read.joy_button(e.a); break;
        default: break;
      }
    }
    pending_events.clear();
    return read;
  }

  frame_input pump_events() override { return {}; }

  int millisecs() override {
    if (options_.stepped) return static_cast<int>(presented_ * 1000 / 60 + waited_ms_);
    return static_cast<int>(static_cast<std::int64_t>(page_now_ms() - page_hidden_ms() - start_ms_));
  }

  void delay(int ms) override {
    if (ms <= 0) return;
    if (options_.stepped) waited_ms_ += ms;
    else emscripten_sleep(static_cast<unsigned>(ms));
  }

  // A hidden tab holds the frame loop, as a minimised window does.
  bool suspended() override {
    if (options_.stepped || !page_hidden()) return false;
    emscripten_sleep(10);
    return true;
  }

  bool take_terminate() override { return false; }
  // A page cannot move the system's pointer: the game's own pointer moves and
  // the next movement of the mouse takes over from there.
  void move_pointer(int, int) override {}
  void hide_pointer() override { page_hide_pointer(); }
  void set_title(const std::string& title) override { page_set_title(title.c_str()); }
  int joystick_count(frame_input&) override { return pad_attached_ ? 1 : 0; }
  void shutdown() override { page_game_ended(); }
  display_settings display() const override { return display_; }

 private:
  // Frame pixels are 0x00RRGGBB; the canvas takes R, G, B, A bytes.
  void show(const raster& frame) {
    const std::uint32_t* in = frame.pixels();
    const std::size_t count = static_cast<std::size_t>(frame.width()) * frame.height();
    rgba_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t p = in[i];
      rgba_[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
    page_show_frame(reinterpret_cast<const std::uint8_t*>(rgba_.data()), frame.width(), frame.height());
  }

  web_options options_;
  display_settings display_;
  backend_host& host_;
  bool pad_attached_ = false;  // as the page last told it
  std::vector<std::uint32_t> rgba_;
  std::int64_t presented_ = 0;
  std::int64_t waited_ms_ = 0;
  double start_ms_ = 0.0;
  double due_ms_ = 0.0;
};

}  // namespace

std::unique_ptr<backend> make_web_backend(const web_options& options, const display_settings& display,
                                          backend_host& host) {
  mixing_host = &host;
  return std::make_unique<web_backend>(options, display, host);
}

void choose_web_options(const web_options& options) { options_in_force = options; }
const web_options& chosen_web_options() { return options_in_force; }

// Called by the page.
extern "C" {
EMSCRIPTEN_KEEPALIVE void web_input(int kind, int a, int b) { pending_events.push_back({kind, a, b}); }

// Mixes frames stereo frames for Web Audio; returns where the samples are.
EMSCRIPTEN_KEEPALIVE const std::int16_t* web_audio_mix(int frames) {
  audio_buffer.resize(static_cast<std::size_t>(frames) * 2);
  if (mixing_host) mixing_host->mix_sound(audio_buffer.data(), frames);
  else std::fill(audio_buffer.begin(), audio_buffer.end(), std::int16_t{0});
  return audio_buffer.data();
}
}
