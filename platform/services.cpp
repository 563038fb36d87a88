// Start-up, input, time, randomness and the process: the services that sit
// directly on the chosen backend.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

#include "platform/bounded_read.h"
#include "platform/context.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/backend_web.h"
#endif
#include "platform/input/input.h"
#include "platform/input/input_changes.h"
#include "platform/platform.h"
#include "platform/raster/trig.h"
#include "platform/startup.h"

struct embedded_entry {
  const char* name;
  const std::uint8_t* data;
  std::size_t size;
};
extern const embedded_entry embedded_media[];

namespace {
struct services_state {
  std::mt19937 generator{0};
  std::vector<void (*)()> end_hooks;
  bool ending = false;
  int speed = 100;  // percent of the normal pace the run plays at
};
services_state services;
}  // namespace

platform_context& platform() {
  // Never destroyed: images freed during the program's exit still ask the
  // frame to draw its waiting calls first.
  static platform_context& context = *new platform_context;
  return context;
}

void start_frame_if_needed() {
  platform_context& p = platform();
  if (p.frame_started || !p.active) return;
  p.frame_started = true;
  take_input(p.active->frame_started());
}

namespace {
bool read_recording(const platform_options& options, recording& rec, std::string& error) {
  const std::string& path = options.replay_path;
  std::string text, why;
  if (!read_bounded(path, MAX_RECORDING_BYTES, text, why)) {
    error = why;
    return false;
  }
  parsed_recording parsed = parse_recording(text, options.recorded_options_ok);
  if (!parsed.error.empty()) {
    error = path + ": " + parsed.error;
    return false;
  }
  if (parsed.cut_line > 0)
    std::fprintf(
        stderr, "glyphfall: %s: line %d: cut off in the middle of the line; replaying its %ld whole frames\n",
        path.c_str(), parsed.cut_line, parsed.rec.last_frame + 1);
  rec = std::move(parsed.rec);
  return true;
}
}  // namespace

bool platform_start(const platform_options& asked, std::string& error) {
  platform_context& p = platform();
  recording rec;
  if (!asked.replay_path.empty() && !read_recording(asked, rec, error)) return false;
  platform_options options = asked;
  // A replay plays at the recorded speed; the browser's frames come at its own pace.
  if (!options.replay_path.empty()) options.speed = rec.speed;
  options.speed = std::clamp(options.speed, slowest_speed, 100);
#ifdef __EMSCRIPTEN__
  options.speed = 100;
  p.active = options.headless ? make_headless_backend(options, platform_host(), error)
                              : make_web_backend(chosen_web_options(), options.display, platform_host());
#else
  p.active = options.headless ? make_headless_backend(options, platform_host(), error)
                              : make_sdl_backend(options, platform_host());
#endif
  services.speed = options.speed;
  if (!p.active) return false;
  p.frame_limit = options.frames;
  if (!options.replay_path.empty()) {
    if (p.frame_limit < 0) p.frame_limit = rec.end_frame >= 0 ? rec.end_frame : rec.last_frame + 1;
    p.active = make_replaying_backend(std::move(p.active), std::move(rec), options, platform_host());
  } else if (!options.record_path.empty()) {
    p.active = make_recording_backend(std::move(p.active), options, platform_host(), error);
  }
  if (p.active) p.daily_date = p.active->daily_date(options.daily);
  return p.active != nullptr;
}

std::string daily_date() { return platform().daily_date; }

void on_state_digest(state_fields (*fields)(long sounds_from)) { platform().state_source = fields; }

void on_frame_presented(void (*hook)()) { platform().frame_hooks.push_back(hook); }
display_settings current_display() { return platform().active->display(); }
void on_frame_limit(void (*exit_path)()) { platform().limit_hook = exit_path; }
long frames_presented() { return platform().presented; }

// ---- Input ----
constexpr int mute_key = 'M';  // virtual-key codes of letters are their capitals

void press_player_key(int vk) {
  if (vk == mute_key) toggle_mute();
  game_input().press_key(vk);
}

void take_input(const frame_input& read) {
  for (const script_event& e : read.events) {
    if (e.kind == script_event::key && read.platform_keys_act) press_player_key(e.a);
    else apply_input_event(game_input(), e);
  }
}

int key_hit(int vk) { return game_input().take_key(vk); }
int mouse_hit(int button) { return game_input().take_mouse(button); }
int mouse_x() { return game_input().pointer_x; }
int mouse_y() { return game_input().pointer_y; }

void move_mouse(int x, int y) {
  game_input().pointer_x = x;
  game_input().pointer_y = y;
  platform().active->move_pointer(x, y);
}

void hide_mouse() { platform().active->hide_pointer(); }
void flush_keys() { game_input().flush_keys(); }
void flush_mouse() { game_input().flush_mouse(); }
void flush_joy() { game_input().flush_joy(); }
int joystick_count() {
  frame_input read;
  const int count = platform().active->joystick_count(read);
  take_input(read);
  return count;
}
int joy_hit(int button, int port) { return port == 0 ? game_input().take_joy(button) : 0; }
float joy_x(int port) { return port == 0 ? game_input().joy_axis_x : 0.0f; }
float joy_y(int port) { return port == 0 ? game_input().joy_axis_y : 0.0f; }
// The backends report a signal to end as a close request that also ends any
// suspension, so a recording keeps it with the other close requests.
bool app_suspended() {
  take_input(platform().active->pump_events());
  return platform().active->suspended();
}
bool app_terminate() {
  take_input(platform().active->pump_events());
  return platform().active->take_terminate();
}

// ---- Time and randomness ----
// Slower play: the game's clock counts at the pace of its frames. A delay is
// made long enough that the clock counts at least the time asked.
int millisecs() {
  return static_cast<int>(std::int64_t{platform().active->millisecs()} * services.speed / 100);
}
void delay_ms(int ms) {
  const std::int64_t wall_ms = ms > 0 ? (std::int64_t{ms} * 100 + services.speed - 1) / services.speed : ms;
  platform().active->delay(static_cast<int>(wall_ms));
}
void seed_rnd(std::uint32_t seed) {
  const platform_context& p = platform();
  services.generator.seed(p.active && !p.reporting ? p.active->random_seed(seed) : seed);
}

void reseed_rnd(std::uint32_t seed) { services.generator.seed(seed); }

void reset_platform_state() {
  game_input() = input_state{};
  platform().frame.state = draw_state{};
  services.generator = std::mt19937{0};
}

double rnd(double a, double b) {
  const double low = std::min(a, b), high = std::max(a, b);
  // 53 random bits give a uniform real in [0, 1): the first draw gives the
  // high 32, the second the low 21. Drawn in two statements, so the order is
  // the same whichever compiler builds the game.
  const std::uint64_t first = services.generator();
  const std::uint64_t second = services.generator();
  const std::uint64_t bits = (first << 21) ^ (second >> 11);
  const double unit = static_cast<double>(bits & ((1ULL << 53) - 1)) / 9007199254740992.0;
  const double value = low + unit * (high - low);
  return value < high ? value : low;
}

namespace {
// The game often asks for the same angle twice in a row (a bee's place on the
// ring, then its letter's); our sine and cosine are slow, so each remembers
// its last answer.
struct last_answer {
  double degrees = 0, value = 0;
  bool known = false;
};

template <double (*Steady)(double)>
double in_degrees(double degrees) {
  thread_local last_answer last;
  // -0 and 0 are equal but have sines of their own signs; NaN is never equal.
  if (last.known && last.degrees == degrees && std::signbit(last.degrees) == std::signbit(degrees))
    return last.value;
  last = {degrees, Steady(degrees * std::numbers::pi / 180.0), true};
  return last.value;
}
}  // namespace

double sin_deg(double degrees) { return in_degrees<steady_sin>(degrees); }
double cos_deg(double degrees) { return in_degrees<steady_cos>(degrees); }

// ---- Process ----
void set_app_title(const std::string& title) { platform().active->set_title(title); }

std::span<const std::uint8_t> embedded_file(const std::string& name) {
  for (const embedded_entry* e = embedded_media; e->name; ++e)
    if (name == e->name) return {e->data, e->size};
  return {};
}

std::vector<std::string> embedded_file_names() {
  std::vector<std::string> names;
  for (const embedded_entry* e = embedded_media; e->name; ++e) names.emplace_back(e->name);
  return names;
}

void at_program_end(void (*hook)()) { services.end_hooks.push_back(hook); }

void end_program() { end_run(0); }

void end_run(int status) {
  platform_context& p = platform();
  if (status != 0) p.exit_status = status;
  services.ending = true;
  p.reporting = true;
  for (auto hook : services.end_hooks) hook();
  p.reporting = false;
  if (p.active) p.active->shutdown();
  std::exit(p.exit_status);
}

void set_exit_status(int status) { platform().exit_status = status; }

void on_display_lost(void (*save)()) { platform().display_lost_hook = save; }

namespace {
void save_before_the_end() {
  platform_context& p = platform();
  if (!services.ending) {
    services.ending = true;
    if (p.display_lost_hook) p.display_lost_hook();
    p.reporting = true;
    for (auto hook : services.end_hooks) hook();
  }
}
}  // namespace

void display_lost() {
  save_before_the_end();
  static const char line[] = "glyphfall: the connection to the display was lost\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
  _exit(1);
}

void session_ended() {
  save_before_the_end();
  _exit(0);
}
