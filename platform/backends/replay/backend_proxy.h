// A backend that passes every call to the one it wraps: recording and
// replaying derive from it and override only what they change.
#pragma once

#include <memory>
#include <utility>

#include "platform/backends/backend.h"

// Owns the wrapped backend, so proxies can be stacked and destroying the outermost frees the rest.
class backend_proxy : public backend {
 public:
  // inner must not be null: the calls below go through it unchecked.
  explicit backend_proxy(std::unique_ptr<backend> inner) : inner_(std::move(inner)) {}

  bool open_display(int width, int height, bool full_screen) override {
    return inner_->open_display(width, height, full_screen);
  }
  frame_input present(const raster& frame, int sync) override { return inner_->present(frame, sync); }
  // backend gives this an empty default, so without the forward a wrapped headless backend's
  // script events would never reach the game.
  frame_input frame_started() override { return inner_->frame_started(); }
  frame_input pump_events() override { return inner_->pump_events(); }
  int millisecs() override { return inner_->millisecs(); }
  void delay(int ms) override { inner_->delay(ms); }
  bool suspended() override { return inner_->suspended(); }
  bool take_terminate() override { return inner_->take_terminate(); }
  void move_pointer(int x, int y) override { inner_->move_pointer(x, y); }
  void hide_pointer() override { inner_->hide_pointer(); }
  void set_title(const std::string& title) override { inner_->set_title(title); }
  // What binding reads is added to the caller's read; recording_backend hands its wrapped backend
  // an empty one, to note just that input.
  int joystick_count(frame_input& read) override { return inner_->joystick_count(read); }
  void shutdown() override { inner_->shutdown(); }

  frame_input frame_presented() override { return inner_->frame_presented(); }
  bool channel_playing(bool live) override { return inner_->channel_playing(live); }
  std::uint32_t random_seed(std::uint32_t wanted) override { return inner_->random_seed(wanted); }
  std::vector<int> starting_options(const std::vector<int>& from_settings) override {
    return inner_->starting_options(from_settings);
  }
  // live is passed on uncalled, which leaves it to the wrapped backend whether it runs; backend's
  // own version runs it.
  int file_read(file_reading what, const std::function<int()>& live) override {
    return inner_->file_read(what, live);
  }
  bool writes_files() override { return inner_->writes_files(); }

  display_settings display() const override { return inner_->display(); }

 protected:
  // An override asks the wrapped backend through this, as recording_backend::millisecs does before
  // noting the reading; calling itself by name would recurse.
  backend& inner() { return *inner_; }

 private:
  std::unique_ptr<backend> inner_;
};
