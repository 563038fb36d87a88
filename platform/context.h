// The platform's own running state, shared by its service files.
#pragma once

#include <memory>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/raster/raster.h"

struct platform_context {
  std::unique_ptr<backend> active;
  raster frame{640, 480};
  long presented = 0;
  std::string daily_date;
  long frame_limit = -1;
  bool frame_started = false;
  // See pace_closely in platform.h (read by a backend paced by its own clock).
  bool pace_closely = true;
  std::vector<void (*)()> frame_hooks;
  void (*limit_hook)() = nullptr;
  // Set while the program writes reports about the game (trace, state,
  // digests): what these read is not the game reading from outside.
  bool reporting = false;
  // The run reached its frame limit and is on its way out.
  bool limit_reached = false;
  int exit_status = 0;
  // The game's state for the digests, key by key.
  state_fields (*state_source)(long sounds_from) = nullptr;
  void (*display_lost_hook)() = nullptr;
};

platform_context& platform();
// What the platform's backends may ask of it; handed to each one made.
backend_host& platform_host();
// The display went away under us: saves what the game asked to save, runs
// the end hooks, says so in one line and ends with status 1.
[[noreturn]] void display_lost();
// The session ends under the game (Windows: logging off, shutting down): it
// saves as when the display is lost, and the run ends now with status 0.
[[noreturn]] void session_ended();
// A key the player pressed: the platform's own keys act, then the game sees it.
void press_player_key(int vk);
// Applies what a backend read to the game's input.
void take_input(const frame_input& read);
// Marks the start of a frame: the backend delivers the input belonging to it.
void start_frame_if_needed();
// Ends the run at once: the end hooks, the backend's shutdown, then exit.
[[noreturn]] void end_run(int status);
