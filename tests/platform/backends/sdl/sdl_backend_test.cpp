// The real SDL backend on SDL's dummy video driver: game controllers and plain
// joysticks plugged in and out during play (SDL's virtual joysticks stand in
// for them), the window's focus and minimising, full screen and scaling keys.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backends/backend.h"
#include "platform/context.h"
#include "platform/input/input.h"
#include "platform/input/input_changes.h"

namespace {

class sdl_backend_desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A dummy window never holds the keyboard focus, which SDL otherwise
    // wants before it passes joystick events on.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    platform_options options;
    options.windowed = true;
    backend_ = make_sdl_backend(options, platform_host());
    backend_->open_display(640, 480, false);
    frame_input bound;
    backend_->joystick_count(bound);
    take(bound);
    pump();
  }
  void TearDown() override {
    for (const int id : attached_) SDL_JoystickDetachVirtual(device_index(id));
    pump();
    backend_->shutdown();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  }

  static int device_index(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
  }

  // Plugs in a virtual device and returns the joystick SDL opened to drive it.
  SDL_Joystick* plug(bool controller) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_ARCADE_STICK;
    desc.naxes = controller ? SDL_CONTROLLER_AXIS_MAX : 2;
    desc.nbuttons = controller ? SDL_CONTROLLER_BUTTON_MAX : 4;
    desc.nhats = controller ? 0 : 1;
    desc.name = controller ? "test pad" : "test stick";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    attached_.push_back(SDL_JoystickInstanceID(j));
    opened_.reset(j);
    pump();
    return j;
  }
  void unplug(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    SDL_JoystickDetachVirtual(device_index(id));
    std::erase(attached_, id);
    pump();
  }
  void set(SDL_Joystick* j, int axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(j, axis, value);
    pump();
  }
  void press(SDL_Joystick* j, int button) {
    SDL_JoystickSetVirtualButton(j, button, SDL_PRESSED);
    pump();
    SDL_JoystickSetVirtualButton(j, button, SDL_RELEASED);
    pump();
  }
  void push_window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
  void push_key(SDL_Scancode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  }
  void push_click(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = 100;
    e.button.y = 100;
    SDL_PushEvent(&e);
  }
  static SDL_Window* window() {
    for (Uint32 id = 1; id < 64; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }
  int pending_joy(int button) const { return in_.joy_hits[button]; }

  // The game's input as the backend's answers build it.
  void take(const frame_input& read) {
    for (const auto& e : read.events) apply_input_event(in_, e);
  }
  void pump() { take(backend_->pump_events()); }
  bool suspended() {
    pump();
    return backend_->suspended();
  }

  struct closer {
    void operator()(SDL_Joystick* j) const { SDL_JoystickClose(j); }
  };
  std::unique_ptr<backend> backend_;
  input_state in_;
  std::vector<SDL_JoystickID> attached_;
  std::unique_ptr<SDL_Joystick, closer> opened_;
};

// Frames wait for their deadline in a window, and the window tells the frame
// so: one as light as the title has the next drawn on the game's thread
// alone, a heavier one in bands by the game's thread and one helper.
TEST_F(sdl_backend_desktop, a_light_frame_draws_the_next_on_the_games_thread_and_a_heavy_one_in_bands) {
  raster& frame = platform().frame;
  ASSERT_EQ(frame.pacing(), frame_pacing::deadline);
  frame.draw_in_bands(true);  // as the game's frame is
  // Gives whether the frame's calls wait for the bands, as its clear starts it.
  const auto frame_of = [&](int full_rects) {
    draw_call clear;
    frame.draw(clear);
    const bool banded = frame.drawing_in_bands();
    draw_call rect;
    rect.what = draw_call::rect;
    rect.x2 = 640;
    rect.y2 = 480;
    for (int i = 0; i < full_rects; ++i) frame.draw(rect);
    frame.finish();
    return banded;
  };
  frame_of(2);  // three frames' worth of pixels
  EXPECT_FALSE(frame_of(4));
  EXPECT_TRUE(frame_of(1));
  for (const bool behind : {false, true})
    EXPECT_EQ(frame.scheduler().helpers(band_scheduler::heavy_area, behind), 1);
  EXPECT_FALSE(frame_of(0));
  frame.draw_in_bands(false);
  frame.set_pacing(frame_pacing::none);
}

}  // namespace

TEST_F(sdl_backend_desktop, a_controller_plugged_in_mid_game_drives_port_0_and_unplugging_leaves_the_mouse) {
  ASSERT_FALSE(in_.joystick_attached);
  SDL_Joystick* pad = plug(true);
  ASSERT_TRUE(in_.joystick_attached);

  const struct {
    Sint16 raw;
    float reads;
  } stick[] = {{32767, 1.0f},   {-32768, -1.0f},           {31500, 1.0f},
               {-31500, -1.0f}, {16000, 16000 / 32767.0f}, {0, 0.0f}};
  for (const auto& c : stick) {
    SCOPED_TRACE(c.raw);
    set(pad, SDL_CONTROLLER_AXIS_LEFTX, c.raw);
    set(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-c.raw - (c.raw < 0 ? 1 : 0)));
    EXPECT_FLOAT_EQ(in_.joy_axis_x, c.reads);
    EXPECT_FLOAT_EQ(in_.joy_axis_y, -c.reads);
  }

  // A fires and confirms, B pauses: each press counts once, not again through
  // the joystick layer beneath the controller.
  press(pad, SDL_CONTROLLER_BUTTON_A);
  press(pad, SDL_CONTROLLER_BUTTON_B);
  press(pad, SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(pending_joy(0), 1);
  EXPECT_EQ(pending_joy(1), 2);

  // The D-pad is full deflection while held, and the stick comes back after.
  set(pad, SDL_CONTROLLER_AXIS_LEFTX, 16000);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
  pump();
  EXPECT_EQ(in_.joy_axis_x, -1.0f);
  EXPECT_EQ(in_.joy_axis_y, 1.0f);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED);
  pump();
  EXPECT_FLOAT_EQ(in_.joy_axis_x, 16000 / 32767.0f);
  EXPECT_EQ(in_.joy_axis_y, 1.0f);

  unplug(pad);
  EXPECT_FALSE(in_.joystick_attached);
  EXPECT_EQ(in_.joy_axis_x, 0.0f);
  EXPECT_EQ(in_.joy_axis_y, 0.0f);
  EXPECT_EQ(pending_joy(0) + pending_joy(1), 0);
}

TEST_F(sdl_backend_desktop, unplugging_the_bound_device_hands_port_0_to_the_next_one) {
  SDL_Joystick* pad = plug(true);
  SDL_Joystick* stick = plug(false);  // attached second: not bound yet
  press(stick, 0);
  EXPECT_EQ(pending_joy(0), 0);

  unplug(pad);
  ASSERT_TRUE(in_.joystick_attached);
  press(stick, 1);
  EXPECT_EQ(pending_joy(1), 1);
  set(stick, 0, -32768);
  EXPECT_EQ(in_.joy_axis_x, -1.0f);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHTUP);  // a plain joystick's D-pad
  pump();
  EXPECT_EQ(in_.joy_axis_x, 1.0f);
  EXPECT_EQ(in_.joy_axis_y, -1.0f);
}

// The menus step their arrow on a push up or down: the D-pad or the stick
// reaching its end counts once per push, however long it is held. Back has
// its own number.
TEST_F(sdl_backend_desktop, each_push_of_the_d_pad_or_stick_up_or_down_counts_once) {
  const int up = 11, down = 12;  // JOY_PUSHED_UP and JOY_PUSHED_DOWN
  SDL_Joystick* pad = plug(true);
  const auto hold = [&](int button, bool pressed) {
    SDL_JoystickSetVirtualButton(pad, button, pressed ? SDL_PRESSED : SDL_RELEASED);
    pump();
  };
  hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  hold(SDL_CONTROLLER_BUTTON_A, true);  // other events while it is held add nothing
  EXPECT_EQ(pending_joy(down), 1);
  hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  hold(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(pending_joy(down), 2);
  EXPECT_EQ(pending_joy(up), 1);
  hold(SDL_CONTROLLER_BUTTON_DPAD_UP, false);

  set(pad, SDL_CONTROLLER_AXIS_LEFTY, 16000);  // part way: no push
  EXPECT_EQ(pending_joy(down), 2);
  set(pad, SDL_CONTROLLER_AXIS_LEFTY, 32000);
  set(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);  // still at the end
  EXPECT_EQ(pending_joy(down), 3);
  set(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(pending_joy(up), 2);
  set(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);  // sideways is no step
  EXPECT_EQ(pending_joy(up) + pending_joy(down), 5);
  press(pad, SDL_CONTROLLER_BUTTON_BACK);  // opens the controls card
  EXPECT_EQ(pending_joy(15), 1);           // JOY_BACK
  unplug(pad);

  SDL_Joystick* stick = plug(false);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTDOWN);
  pump();
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_DOWN);
  pump();
  EXPECT_EQ(pending_joy(down), 1);
  SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
  pump();
  set(stick, 1, -32768);
  EXPECT_EQ(pending_joy(up), 1);
}

TEST_F(sdl_backend_desktop, focus_and_minimising_suspend_until_both_come_back) {
  EXPECT_FALSE(suspended());
  push_window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(suspended());
  push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_FALSE(suspended());

  push_window(SDL_WINDOWEVENT_MINIMIZED);
  push_window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_TRUE(suspended());
  push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(suspended());  // still minimised
  push_window(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(suspended());

  // The click that gave the focus back is not a click in the game (it would
  // resume a paused game or pick a menu item); later clicks are.
  push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
  push_click(SDL_BUTTON_RIGHT);
  pump();
  EXPECT_EQ(in_.take_mouse(2), 0);
  SDL_Delay(150);
  push_click(SDL_BUTTON_RIGHT);
  pump();
  EXPECT_EQ(in_.take_mouse(2), 1);
}

TEST_F(sdl_backend_desktop, full_screen_and_scaling_keys_act_once_per_press) {
  SDL_Window* w = window();
  ASSERT_NE(w, nullptr);
  const auto full = [&] {
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  ASSERT_FALSE(full());

  push_key(SDL_SCANCODE_F11);
  pump();
  EXPECT_TRUE(full());
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
  push_key(SDL_SCANCODE_RETURN, KMOD_LALT, true);  // held: the repeat does nothing
  pump();
  EXPECT_FALSE(full());
  push_key(SDL_SCANCODE_RETURN);  // Enter alone is a key of the game
  pump();
  EXPECT_FALSE(full());
  EXPECT_EQ(in_.take_key(13), 1);

  // In a 1000x600 window the default fills the height: the frame is 800x600,
  // reaching x 100; F10's whole factor leaves it at 640x480 with bars all round.
  SDL_SetWindowSize(w, 1000, 600);
  pump();
  raster white(640, 480);
  std::fill(white.pixels(), white.pixels() + 640 * 480, 0xFFFFFFu);
  const auto shown_at = [&](int x, int y) {
    take(backend_->present(white, -1));
    SDL_Surface* s = SDL_GetWindowSurface(w);
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
  };
  EXPECT_EQ(shown_at(120, 300), 0xFFFFFFu);
  EXPECT_EQ(shown_at(500, 300), 0xFFFFFFu);
  push_key(SDL_SCANCODE_F10);
  pump();
  EXPECT_EQ(shown_at(120, 300), 0u);
  EXPECT_EQ(shown_at(500, 300), 0xFFFFFFu);
  push_key(SDL_SCANCODE_F10);
  pump();
  EXPECT_EQ(shown_at(120, 300), 0xFFFFFFu);
  EXPECT_EQ(in_.key_hits, input_state{}.key_hits);  // none of them reached the game
}

// The window opens full screen only when the game, the settings and the
// command line all allow it: --windowed wins over settings that say full
// screen, whoever built the options (a replay keeps no settings of its own).
TEST(sdl_backend_window, opens_full_screen_only_when_nothing_asks_for_a_window) {
  struct start {
    bool windowed, settings_full_screen, game_full_screen, opens_full_screen;
  };
  const start starts[] = {
      {false, true, true, true},  {true, true, true, false},   {false, false, true, false},
      {true, false, true, false}, {false, true, false, false}, {true, true, false, false},
  };
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const start& s : starts) {
    platform_options options;
    options.windowed = s.windowed;
    options.display.full_screen = s.settings_full_screen;
    auto b = make_sdl_backend(options, platform_host());
    ASSERT_TRUE(b->open_display(640, 480, s.game_full_screen));
    SDL_Window* w = nullptr;
    for (Uint32 id = 1; id < 64 && !w; ++id) w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    const bool full =
        (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_EQ(full, s.opens_full_screen)
        << "windowed " << s.windowed << ", settings full screen " << s.settings_full_screen
        << ", game full screen " << s.game_full_screen;
    EXPECT_EQ(b->display().full_screen, s.opens_full_screen);
    b->shutdown();
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
}
