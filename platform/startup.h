// How the program's entry starts the platform: the real SDL backend or the
// headless one behind the same services.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/control_keys.h"
#include "platform/present/display.h"
#include "platform/raster/raster.h"

struct headless_shot {
  long frame;
  std::string path;
};

// The game's state as (key, value written out) pairs.
using state_fields = std::vector<std::pair<std::string, std::string>>;

// How a window or screen is drawn on: through SDL's accelerated renderer
// (a GPU), through the window's surface with our own scaler (software), or
// automatically: the GPU where it is a real one, not a software rasterizer.
enum class renderer_choice { automatic, gpu, software };

// Slower play: a run's speed is a percent of the normal pace, from this to 100.
constexpr int slowest_speed = 50;

struct platform_options {
  bool headless = false;
  bool windowed = false;
  std::string script_path;                                // headless: scripted input ("" for none)
  std::vector<headless_shot> shots;                       // headless: frames saved as PNG
  long frames = -1;                                       // end after this many presented frames (-1: never)
  bool pacing_report = false;                             // real: print frame-interval figures at the end
  std::string record_path;                                // write a recording here ("" for none)
  std::string replay_path;                                // play this recording back ("" for none)
  std::string version;                                    // the game's version, named in recordings
  std::string daily;                                      // the daily challenge's date ("" for none)
  int speed = 100;                                        // percent of the normal pace, 50 to 100
  display_settings display;                               // real: how to show the game at first
  control_keys keys;                                      // real: the player's keys and buttons
  renderer_choice renderer = renderer_choice::automatic;  // real: how frames reach the screen
  bool (*recorded_options_ok)(const std::vector<int>&) = nullptr;  // replay: the options a run can start with
};

// Starts the chosen backend. For the headless backend a malformed script is
// reported through error (with its line number) and false is returned.
bool platform_start(const platform_options& options, std::string& error);
// The game's state for the digests in recordings; sounds_from: the first
// frame whose sound effects count.
void on_state_digest(state_fields (*fields)(long sounds_from));
// Called after every presented frame, in the order added (the state trace
// hangs here).
void on_frame_presented(void (*hook)());
// The display as the player has it now (a headless run keeps what it was given).
display_settings current_display();
// Called, instead of returning, once the run's frame limit has been presented;
// the hook runs the game's exit path and never returns.
void on_frame_limit(void (*exit_path)());
// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the game through its exit path
// (app_terminate reports them, and they end any suspension); SIGXFSZ is
// ignored so that a write past a file-size limit fails instead of killing.
void catch_exit_signals();
// True once one of those signals came; the backends report it as a close.
bool exit_signal_taken();
// end_program ends with this status instead of 0 (an output that could not be written).
void set_exit_status(int status);
// Called when the display is lost, before the process ends with status 1.
void on_display_lost(void (*save)());
// The frame being drawn, for tests and the state dump.
raster& frame_raster();
