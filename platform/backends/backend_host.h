// What a backend may ask of the platform that made it. The services hand one
// to each backend they make, so that no backend reaches up into them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/raster/raster.h"
#include "platform/startup.h"

class backend_host {
 public:
  virtual ~backend_host() = default;
  // The frame being drawn.
  virtual raster& frame() = 0;
  virtual long presented() const = 0;
  // See pace_closely in platform.h (read by a backend paced by its own clock).
  virtual bool pace_closely() const = 0;
  // The presented frame the run ends at (-1: none), and whether the run
  // reached it and is on its way out.
  virtual long frame_limit() const = 0;
  virtual bool limit_reached() const = 0;
  // The game's state for the digests (nothing when the game gives none),
  // read as a report: what it reads is not the game reading from outside.
  virtual std::optional<state_fields> game_state(long sounds_from) = 0;
  // The run ends with this status instead of 0.
  virtual void set_exit_status(int status) = 0;
  // Ends the run at once: the end hooks, the backend's shutdown, then exit.
  // (A call through the table of virtuals is not taken as never returning,
  // hence the abort after one that never returns.)
  [[noreturn]] void end_run(int status) {
    end_the_run(status);
    std::abort();
  }
  // The display went away under us: saves what the game asked to save, runs
  // the end hooks, says so in one line and ends with status 1.
  [[noreturn]] void display_lost() {
    lose_the_display();
    std::abort();
  }
  // The player's session ends (logging off, the system shutting down): saves
  // as a signal to end does, and ends the run.
  [[noreturn]] void session_ended() {
    end_the_session();
    std::abort();
  }
  // True once a signal to end the game came; a backend reports it as a close.
  virtual bool exit_signal_taken() const = 0;
  // The sound: every started channel mixed into out (frames stereo frames),
  // a further slice of the music being decoded, and whether short sounds are
  // decoded on a thread of their own (see platform/audio/audio.h).
  virtual void mix_sound(std::int16_t* out, int frames) = 0;
  virtual void pump_music() = 0;
  virtual void decode_short_sounds_in_background(bool on) = 0;

 private:
  // Never return.
  virtual void end_the_run(int status) = 0;
  virtual void lose_the_display() = 0;
  virtual void end_the_session() = 0;
};
