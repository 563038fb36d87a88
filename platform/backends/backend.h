// What the services need from a backend: a display, events, a clock. A call
// that reads the player's input hands it back; the services apply it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/backend_host.h"
#include "platform/backends/replay/recording.h"
#include "platform/input/frame_input.h"
#include "platform/raster/raster.h"
#include "platform/startup.h"

class backend {
 public:
  virtual ~backend() = default;
  virtual bool open_display(int width, int height, bool full_screen) = 0;
  // Shows the frame; sync -1 paces to the display's hertz, 1 waits for the
  // vertical blank (as far as the system allows). Returns the input that
  // came while it was shown.
  [[nodiscard]] virtual frame_input present(const raster& frame, int sync) = 0;
  // A new frame is starting: the input that belongs to it.
  [[nodiscard]] virtual frame_input frame_started() { return {}; }
  // Takes the system's pending events (suspended and take_terminate report
  // what the last pumping found).
  [[nodiscard]] virtual frame_input pump_events() = 0;
  virtual int millisecs() = 0;
  virtual void delay(int ms) = 0;
  virtual bool suspended() = 0;
  virtual bool take_terminate() = 0;
  virtual void move_pointer(int x, int y) = 0;
  virtual void hide_pointer() = 0;
  virtual void set_title(const std::string& title) = 0;
  // Binds port 0 to the first joystick when none is bound; what binding
  // reads is added to read.
  virtual int joystick_count(frame_input& read) = 0;
  virtual void shutdown() = 0;

  // The rest of what the game reads from outside, so that a recording
  // backend can keep it and a replaying one give it back.
  // The frame's reports are written: the input that belongs after it.
  [[nodiscard]] virtual frame_input frame_presented() { return {}; }
  virtual bool channel_playing(bool live) { return live; }
  virtual std::uint32_t random_seed(std::uint32_t wanted) { return wanted; }
  virtual std::vector<int> starting_options(const std::vector<int>& from_settings) { return from_settings; }
  // The daily challenge's date the run plays ("" for none).
  virtual std::string daily_date(const std::string& asked) { return asked; }
  virtual int file_read(file_reading, const std::function<int()>& live) { return live(); }
  // False while replaying: a replay never writes the player's files.
  virtual bool writes_files() { return true; }

  virtual display_settings display() const = 0;
};

// Each backend asks what it needs of the platform through host, which
// outlives it.
std::unique_ptr<backend> make_sdl_backend(const platform_options& options, backend_host& host);
// Null, with error set, when the script cannot be read or parsed.
std::unique_ptr<backend> make_headless_backend(const platform_options& options, backend_host& host,
                                               std::string& error);
// Wraps a backend so that everything the game reads through it is written to
// the file as the run goes. Null, with error set, when the file cannot be made.
std::unique_ptr<backend> make_recording_backend(std::unique_ptr<backend> inner,
                                                const platform_options& options, backend_host& host,
                                                std::string& error);
// Wraps a backend (the window or the headless one) so that the game reads
// everything from the recording instead; the inner backend only shows the
// frames and plays the sound.
std::unique_ptr<backend> make_replaying_backend(std::unique_ptr<backend> inner, recording rec,
                                                const platform_options& options, backend_host& host);
