// The real backend: an SDL window showing the 640x480 frame scaled up and
// letterboxed, keyboard, mouse and one joystick or game controller, and
// presentation paced to the display's hertz with our own clock.
#include <SDL.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/backends/backend.h"
#include "platform/backends/backend_host.h"
#include "platform/backends/sdl/audio_device_sdl.h"
#include "platform/backends/sdl/keys.h"
#include "platform/backends/sdl/presenter.h"
#include "platform/backends/sdl/session_end.h"
#include "platform/backends/sdl/window_icon.h"
#include "platform/input/frame_input.h"
#include "platform/input/input.h"
#include "platform/platform.h"  // JOY_BACK
#include "platform/present/letterbox.h"
#include "platform/present/pacing.h"

namespace {

// Sticks seldom reach their very end: the outer twentieth of the travel reads
// as full deflection, the only reading that moves the pointer.
float axis_value(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  return std::fabs(v) >= 0.95f ? std::copysign(1.0f, v) : v;
}

// A click that brings the window back into focus only focuses it: it must not
// pick a menu item or leave the pause menu.
constexpr Uint32 focus_click_ms = 100;

volatile bool window_destroyed = false;

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib ends the process when the X server goes away, after calling this
// handler; ours saves first. Xlib is reached through the library SDL already
// loaded, so the game needs no X headers of its own. Xlib's handler takes no
// argument of ours, hence the host kept here.
backend_host* display_host = nullptr;
int x_connection_lost(void*) { display_host->display_lost(); }

// Another program may destroy the window (xdotool windowclose); the requests
// on it then fail, and Xlib's own error handler would end the process on the
// spot, unsaved. Ours takes such a failure as a request to close instead.
struct x_error_event {  // Xlib's XErrorEvent
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};
constexpr unsigned char x_bad_window = 3, x_bad_drawable = 9;

int x_request_failed(void*, x_error_event* error) {
  if (error->error_code == x_bad_window || error->error_code == x_bad_drawable) window_destroyed = true;
  return 0;
}

void watch_x_connection(backend_host& host) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  display_host = &host;
  using io_handler = int (*)(void*);
  using set_io_handler = io_handler (*)(io_handler);
  if (auto set = reinterpret_cast<set_io_handler>(dlsym(xlib, "XSetIOErrorHandler"))) set(x_connection_lost);
  using error_handler = int (*)(void*, x_error_event*);
  using set_error_handler = error_handler (*)(error_handler);
  if (auto set = reinterpret_cast<set_error_handler>(dlsym(xlib, "XSetErrorHandler"))) set(x_request_failed);
  dlclose(xlib);
}
#else
// Elsewhere the window system reports a lost display or window as SDL events.
void watch_x_connection(backend_host&) {}
#endif

// After a switch of full screen or scaling the pointer is held on its game
// pixel this long, and this long again after each change of the picture's
// place, while the window system settles the window.
constexpr Uint32 anchor_first_ms = 500;
constexpr Uint32 anchor_settle_ms = 300;

// D-pad directions and hat positions as one set of bits.
enum : int { dpad_up = 1, dpad_right = 2, dpad_down = 4, dpad_left = 8 };

class sdl_backend : public backend {
 public:
  sdl_backend(const platform_options& options, backend_host& host) : options_(options), host_(host) {}

  bool open_display(int width, int height, bool full_screen) override {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The platform's own handlers take SIGINT and SIGTERM (and more).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface straight from the system (shared memory on X11),
    // not emulated through a GL renderer that may be slow software GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // With no display SDL would quietly fall back to drawing nowhere (and
    // its Wayland probe complains on the way); only a player who names a
    // driver gets one without a desktop.
    const bool desktop =
        SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("SDL_VIDEODRIVER");
    if (!desktop) {
      SDL_SetError("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)");
      fail_display();
    }
    // The game reads keys, never typed text, so the input method needs no
    // compose table: reading the locale's, thousands of lines, was a tenth of
    // the launch. A table the player names is still read.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    // The window's class is the launcher's StartupWMClass, whatever the
    // program file is called (the player may still name another).
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "glyphfall", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "glyphfall", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) fail_display();
    watch_x_connection(host_);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
      SDL_SetError("no display found");
      fail_display();
    }
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    // --windowed holds for every run, a replay's too, whatever the settings say.
    full_screen_ = full_screen && options_.display.full_screen && !options_.windowed;
    scaling_ = options_.display.scaling;
    width_ = width;
    height_ = height;
    first_window_size(window_w_, window_h_);
    const Uint32 flags =
        SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | (full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A window the GPU may draw in from the start, so that SDL need not make
    // it anew for its renderer; without GL, a plain one.
    // Automatic choice looks for a GPU only where the machine has one: with
    // no graphics device GL can only draw in software, and making a GL
    // window to find that out costs a tenth of a second at launch.
    const bool try_gpu = options_.renderer == renderer_choice::gpu ||
                         (options_.renderer == renderer_choice::automatic && graphics_device_present("/dev"));
    if (try_gpu)
      window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_w_,
                                 window_h_, flags | SDL_WINDOW_OPENGL);
    if (!window_)
      window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_w_,
                                 window_h_, flags);
    if (!window_) fail_display();
    give_window_its_icon(window_);
    watch_session_end(window_, host_);
    SDL_SetWindowMinimumSize(window_, width / 2, height / 2);
    choose_presenter(try_gpu);
    audio_device_open_soon(host_);
    host_.decode_short_sounds_in_background(true);
    // The frames' grid starts with the first frame: the loading before it
    // makes no frame late, and the first is shown as soon as it is drawn.
    pacer_.start_with_first_frame(SDL_GetPerformanceCounter(), SDL_GetPerformanceFrequency(), 60,
                                  options_.speed);
    // Each frame then waits in present for its deadline, so drawing it
    // sooner gains it nothing: the frame is told so, and its scheduler
    // chooses its threads accordingly.
    host_.frame().set_pacing(frame_pacing::deadline);
    return true;
  }

  frame_input present(const raster& frame, int) override {
    box_ = presenter_->draw(frame, scaling_);
    pixels_per_point_ = presenter_->pixels_per_point();
    if (anchored_) keep_pointer_on_anchor();
    const Uint64 deadline = pacer_.next_deadline(SDL_GetPerformanceCounter());
    if (!paced_by_vsync_) wait_until(deadline);
    presenter_->show();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (paced_by_vsync_) check_vsync(now);
    pacer_.presented(now);
    return pump_events();
  }

  frame_input pump_events() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    return std::exchange(read_, {});
  }

  int millisecs() override { return static_cast<int>(SDL_GetTicks()); }
  void delay(int ms) override {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
  }

  // A close request, a signal to end or a destroyed window ends a suspension, so the window
  // closes at once even while minimised. Music goes on decoding while
  // nothing is presented.
  bool suspended() override {
    if (!suspended_ || terminate_ || host_.exit_signal_taken() || window_destroyed) return false;
    host_.pump_music();
    SDL_Delay(10);
    return true;
  }

  bool take_terminate() override {
    const bool asked = terminate_ || host_.exit_signal_taken() || window_destroyed;
    terminate_ = false;
    return asked;
  }

  void move_pointer(int x, int y) override {
    pointer_x_ = x;
    pointer_y_ = y;
    if (!window_) return;
    anchor_x_ = x;
    anchor_y_ = y;
    warp_to(x, y);
  }

  void hide_pointer() override { SDL_ShowCursor(SDL_DISABLE); }

  void set_title(const std::string& title) override {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
  }

  int joystick_count(frame_input& read) override {
    const int count = SDL_NumJoysticks();
    if (!bound() && count > 0) bind(0);
    read.append(std::exchange(read_, {}));
    return count;
  }

  display_settings display() const override {
    display_settings d;
    d.full_screen = full_screen_;
    d.scaling = scaling_;
    d.window_width = window_w_;
    d.window_height = window_h_;
    return d;
  }

  void shutdown() override {
    if (options_.pacing_report) pacer_.report(stdout, getenv("GLYPHFALL_PACING_SKIP"));
    audio_device_close();
    host_.decode_short_sounds_in_background(false);  // as it was before the display opened
    presenter_.reset();                              // its renderer goes before the window
    // A window another program destroyed cannot be destroyed again: Xlib
    // would report that after SDL has put back its own ending handler.
    if (!window_destroyed) SDL_Quit();
  }

 private:
  [[noreturn]] void fail_display() {
    std::fprintf(stderr, "glyphfall: cannot open a display: %s\n", SDL_GetError());
    std::exit(1);
  }

  // The GPU where it is asked for, or found and not a software rasterizer;
  // otherwise the window's surface. A 60 Hz display paces the frames by its
  // refresh (vsync); any other rate, none known, or slower play, by our own clock.
  void choose_presenter(bool try_gpu) {
    if (try_gpu) {
      SDL_DisplayMode mode{};
      const int index = SDL_GetWindowDisplayIndex(window_);
      const bool sixty = options_.speed == 100 &&
                         SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 &&
                         mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
      presenter_ = make_renderer_presenter(window_, sixty, options_.renderer == renderer_choice::gpu);
      paced_by_vsync_ = presenter_ && sixty;
    }
    if (!presenter_) {
      if (options_.renderer == renderer_choice::gpu)
        std::fprintf(stderr, "glyphfall: no GPU renderer (%s), drawing in software\n", SDL_GetError());
      if (!SDL_GetWindowSurface(window_)) fail_display();
      presenter_ = make_surface_presenter(window_);
    }
  }

  // Vsync that does not hold presents back (some drivers ignore it) hands
  // the pacing to our clock: a second of presents in a row coming in under
  // half a period.
  void check_vsync(Uint64 now) {
    const Uint64 half_period = SDL_GetPerformanceFrequency() / 120;
    early_presents_ = now - last_present_ < half_period ? early_presents_ + 1 : 0;
    last_present_ = now;
    if (early_presents_ >= 60) paced_by_vsync_ = false;
  }

  // The window's first size: the one the player left it at, or the largest
  // whole multiple of the frame within nine tenths of the desktop (at least
  // the frame's own size).
  void first_window_size(int& w, int& h) const {
    SDL_Rect desk{0, 0, width_, height_};
    const bool known_desk = SDL_GetDisplayUsableBounds(0, &desk) == 0;
    const int kept_w = options_.display.window_width, kept_h = options_.display.window_height;
    if (kept_w > 0 && kept_h > 0 && (!known_desk || (kept_w <= desk.w && kept_h <= desk.h))) {
      w = kept_w;
      h = kept_h;
      return;
    }
    const int factor = std::max(1, std::min(desk.w * 9 / 10 / width_, desk.h * 9 / 10 / height_));
    w = width_ * factor;
    h = height_ * factor;
  }

  // Sleeps to a little before the deadline and spins the rest: a wake-up a
  // little late still shows the frame on time. Pacing loosely, it sleeps to
  // the deadline itself (and keeps learning how late its sleeps wake).
  void wait_until(Uint64 deadline) {
    const bool closely = host_.pace_closely();
    Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 margin = closely ? wake_margin_.ticks() : 0;
    if (now + margin < deadline) {
      const Uint64 wake = deadline - margin;
      sleep_for_ns((wake - now) * 1000000000 / SDL_GetPerformanceFrequency());
      now = SDL_GetPerformanceCounter();
      wake_margin_.woke_late_by(now > wake ? now - wake : 0);
    }
    while (closely && now < deadline) {
      spin_pause();
      now = SDL_GetPerformanceCounter();
    }
  }

  // Leaving full screen, SDL gives the window back its size and place.
  void toggle_full_screen() {
    anchor_pointer();
    full_screen_ = !full_screen_;
    SDL_SetWindowFullscreen(window_, full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  void toggle_scaling() {
    anchor_pointer();
    scaling_ = scaling_ == scaling_mode::sharp ? scaling_mode::whole : scaling_mode::sharp;
  }

  // Through a change of the picture's size or place the pointer stays on the
  // game pixel it was on: the system pointer follows the picture, and the
  // motion the change itself causes is not taken for the player's.
  void anchor_pointer() {
    anchored_ = true;
    anchor_x_ = pointer_x_;
    anchor_y_ = pointer_y_;
    anchor_until_ = SDL_GetTicks() + anchor_first_ms;
    anchored_box_ = {};
  }

  void keep_pointer_on_anchor() {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    const letterbox placed{box_.x + wx, box_.y + wy, box_.width, box_.height};
    const Uint32 now = SDL_GetTicks();
    if (!(placed == anchored_box_)) {
      anchored_box_ = placed;
      anchor_until_ = std::max(anchor_until_, now + anchor_settle_ms);
      warp_to(anchor_x_, anchor_y_);
    }
    set_game_pointer(anchor_x_, anchor_y_);
    if (SDL_TICKS_PASSED(now, anchor_until_)) anchored_ = false;
  }

  void warp_to(int x, int y) {
    int px = 0, py = 0;
    box_.to_window(x, y, width_, height_, px, py);
    SDL_WarpMouseInWindow(window_, static_cast<int>(static_cast<float>(px) / pixels_per_point_),
                          static_cast<int>(static_cast<float>(py) / pixels_per_point_));
  }

  bool bound() const { return controller_ || joystick_; }

  void bind(int index) {
    if (SDL_IsGameController(index)) controller_ = SDL_GameControllerOpen(index);
    if (!controller_) joystick_ = SDL_JoystickOpen(index);
    SDL_Joystick* j = controller_ ? SDL_GameControllerGetJoystick(controller_) : joystick_;
    if (!j) return;
    instance_ = SDL_JoystickInstanceID(j);
    read_.joy_attach();
  }

  // The bound device went away: the game goes on with the mouse, or with the
  // next device still attached.
  void unbind() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    const SDL_JoystickID gone = instance_;
    controller_ = nullptr;
    joystick_ = nullptr;
    instance_ = -1;
    stick_x_ = stick_y_ = 0.0f;
    axis_y_told_ = 0.0f;
    dpad_ = 0;
    read_.joy_remove();
    for (int i = 0; i < SDL_NumJoysticks() && !bound(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) != gone) bind(i);
  }

  // A held D-pad direction overrides the stick on its axis.
  void update_axes() {
    const int dx = ((dpad_ & dpad_right) ? 1 : 0) - ((dpad_ & dpad_left) ? 1 : 0);
    const int dy = ((dpad_ & dpad_down) ? 1 : 0) - ((dpad_ & dpad_up) ? 1 : 0);
    const float x = dx != 0 ? static_cast<float>(dx) : stick_x_;
    const float y = dy != 0 ? static_cast<float>(dy) : stick_y_;
    if (const int push = joy_push(axis_y_told_, y); push >= 0) read_.joy_button(push);
    axis_y_told_ = y;
    read_.joy_axes(x, y);
  }

  void set_dpad(int direction, bool down) {
    dpad_ = down ? (dpad_ | direction) : (dpad_ & ~direction);
    update_axes();
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: terminate_ = true; break;
      case SDL_WINDOWEVENT: handle_window(e.window); break;
      case SDL_KEYDOWN: handle_key(e.key); break;
      case SDL_MOUSEMOTION:
        if (!anchored_) set_pointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN: handle_click(e.button); break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_JOYDEVICEADDED:
        if (!bound()) bind(e.jdevice.which);
        break;
      case SDL_JOYDEVICEREMOVED:
        if (bound() && e.jdevice.which == instance_) unbind();
        break;
      default: handle_joystick(e); break;
    }
  }

  // F11 and Alt+Enter switch full screen, F10 the scaling; other keys are
  // the game's.
  void handle_key(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;
    const SDL_Scancode code = e.keysym.scancode;
    const control_keys own;
    const int vk = game_key(options_.keys, virtual_key(code));
    if ((code == SDL_SCANCODE_RETURN && (e.keysym.mod & KMOD_ALT)) || vk == own.full_screen)
      toggle_full_screen();
    else if (vk == own.scaling) toggle_scaling();
    else if (vk > 0) read_.key(vk);
  }

  void handle_click(const SDL_MouseButtonEvent& e) {
    if (!anchored_) set_pointer(e.x, e.y);
    if (focus_regained_ != 0 && e.timestamp - focus_regained_ < focus_click_ms) return;
    if (e.button == SDL_BUTTON_LEFT) read_.click(1);
    else if (e.button == SDL_BUTTON_RIGHT) read_.click(2);
    else if (e.button == SDL_BUTTON_MIDDLE) read_.click(3);
  }

  // Events of the bound device only: a game controller's, or a plain
  // joystick's when no controller layer drives it.
  void handle_joystick(const SDL_Event& e) {
    switch (e.type) {
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (controller_ && e.cbutton.which == instance_)
          controller_button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (controller_ && e.caxis.which == instance_) controller_axis(e.caxis);
        break;
      case SDL_JOYBUTTONDOWN:
        if (joystick_ && e.jbutton.which == instance_) read_.joy_button(e.jbutton.button);
        break;
      case SDL_JOYAXISMOTION:
        if (joystick_ && e.jaxis.which == instance_) joystick_axis(e.jaxis);
        break;
      case SDL_JOYHATMOTION:  // SDL's hat bits are the D-pad's
        if (joystick_ && e.jhat.which == instance_ && e.jhat.hat == 0) {
          dpad_ = e.jhat.value & (dpad_up | dpad_right | dpad_down | dpad_left);
          update_axes();
        }
        break;
      default: break;
    }
  }

  void controller_axis(const SDL_ControllerAxisEvent& e) {
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_x_ = axis_value(e.value);
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_y_ = axis_value(e.value);
    update_axes();
  }

  void joystick_axis(const SDL_JoyAxisEvent& e) {
    if (e.axis == 0) stick_x_ = axis_value(e.value);
    if (e.axis == 1) stick_y_ = axis_value(e.value);
    update_axes();
  }

  // A, B, X and Y are buttons 0 to 3, counted as they go down.
  void controller_button(Uint8 button, bool down) {
    const auto press = [&](int pad_button) {
      if (down) read_.joy_button(game_button(options_.keys, pad_button));
    };
    switch (button) {
      case SDL_CONTROLLER_BUTTON_A: press(0); break;
      case SDL_CONTROLLER_BUTTON_B: press(1); break;
      case SDL_CONTROLLER_BUTTON_X: press(2); break;
      case SDL_CONTROLLER_BUTTON_Y: press(3); break;
      case SDL_CONTROLLER_BUTTON_BACK: press(JOY_BACK); break;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT: set_dpad(dpad_left, down); break;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: set_dpad(dpad_right, down); break;
      case SDL_CONTROLLER_BUTTON_DPAD_UP: set_dpad(dpad_up, down); break;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN: set_dpad(dpad_down, down); break;
      default: break;
    }
  }

  // Suspended while the window lacks the focus or is minimised. Suspension
  // only holds the frame loop: a game paused by the player stays paused.
  void handle_window(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST: focus_lost_ = true; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focus_lost_ = false;
        focus_regained_ = std::max<Uint32>(e.timestamp, 1);
        break;
      case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // The size to come back to: the window's own, not full screen's or
        // a maximised one.
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (!full_screen_ && !(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
          window_w_ = e.data1;
          window_h_ = e.data2;
        }
        break;
      }
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
      default: break;
    }
    suspended_ = focus_lost_ || minimised_;
  }

  // Window points to game pixels, through the letterbox.
  void set_pointer(int x, int y) {
    int gx = pointer_x_, gy = pointer_y_;
    box_.to_game(static_cast<int>(static_cast<float>(x) * pixels_per_point_),
                 static_cast<int>(static_cast<float>(y) * pixels_per_point_), width_, height_, gx, gy);
    set_game_pointer(gx, gy);
  }

  void set_game_pointer(int x, int y) {
    pointer_x_ = x;
    pointer_y_ = y;
    read_.move(x, y);
  }

  platform_options options_;
  backend_host& host_;
  std::string title_ = "";
  SDL_Window* window_ = nullptr;
  std::unique_ptr<presenter> presenter_;
  letterbox box_ = letterbox::fit(640, 480, 640, 480, true);
  float pixels_per_point_ = 1.0f;
  int window_w_ = 640, window_h_ = 480;         // the window's own size, out of full screen
  scaling_mode scaling_ = scaling_mode::sharp;  // F10 switches to the other
  bool anchored_ = false;
  int anchor_x_ = 0, anchor_y_ = 0;  // the game pixel the pointer keeps
  Uint32 anchor_until_ = 0;
  letterbox anchored_box_;  // the picture's place on the desktop last seen
  SDL_GameController* controller_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instance_ = -1;
  int width_ = 640, height_ = 480;
  bool full_screen_ = true;
  bool suspended_ = false;
  bool focus_lost_ = false;
  bool minimised_ = false;
  Uint32 focus_regained_ = 0;  // SDL ticks of the last focus gained, 0 never
  float stick_x_ = 0.0f, stick_y_ = 0.0f;
  float axis_y_told_ = 0.0f;  // the vertical axis last handed over
  int dpad_ = 0;
  bool terminate_ = false;
  frame_input read_;                   // what the events read since it was last handed on
  int pointer_x_ = 0, pointer_y_ = 0;  // where the game was last told the pointer is
  frame_pacer pacer_;
  wake_margin wake_margin_{SDL_GetPerformanceFrequency()};
  bool paced_by_vsync_ = false;
  Uint64 last_present_ = 0;
  int early_presents_ = 0;
};

}  // namespace

std::unique_ptr<backend> make_sdl_backend(const platform_options& options, backend_host& host) {
  return std::make_unique<sdl_backend>(options, host);
}
