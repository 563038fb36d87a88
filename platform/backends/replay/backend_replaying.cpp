// The replaying backend: the game reads its input, clock, suspensions, the
// playing state of channels, its random seed and its own files from a
// recording; the real backend underneath only shows the frames and plays the
// sound. In a window the player's own input is dropped, but closing the
// window still ends the replay. Every 60 frames the game's state is compared
// with the recording's digest: the first difference ends the run (status 3).
#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/context.h"
#include "platform/input/input_changes.h"

namespace {

class replaying_backend : public backend {
 public:
  replaying_backend(std::unique_ptr<backend> inner, recording rec, const platform_options& options)
      : inner_(std::move(inner)), rec_(std::move(rec)), version_(options.version) {
    if (!rec_.version.empty() && rec_.version != version_)
      std::fprintf(stderr, "glyphfall: the recording was made by version %s, this is %s; playing on\n",
                   rec_.version.c_str(), version_.c_str());
    deliver(find(0) ? find(0)->at_start : no_events);
  }

  bool open_display(int width, int height, bool full_screen) override {
    return dropping_input([&] { return inner_->open_display(width, height, full_screen); });
  }

  void present(const raster& frame, int sync) override {
    dropping_input([&] {
      inner_->present(frame, sync);
      return 0;
    });
    const recorded_frame* f = find(presented());
    if (f) deliver(f->during);
    after_due_ = f && !f->after.empty() ? f : nullptr;
  }

  void frame_started() override {
    dropping_input([&] {
      inner_->frame_started();
      return 0;
    });
    catch_up();
    if (presented() > 0 && find(presented())) deliver(find(presented())->at_start);
  }

  void frame_presented() override {
    inner_->frame_presented();
    const long frame = presented() - 1;
    if (presented() % DIGEST_EVERY == 0) check_digest(frame, frame + 1 - DIGEST_EVERY);
  }

  void pump_events() override {
    catch_up();
    dropping_input([&] {
      inner_->pump_events();
      return 0;
    });
  }

  int millisecs() override {
    catch_up();
    if (clock_frame_ != presented()) {
      clock_frame_ = presented();
      clock_taken_ = 0;
    }
    const recorded_frame* f = find(presented());
    if (f && !f->clock.empty()) {
      const std::size_t i = std::min(clock_taken_++, f->clock.size() - 1);
      last_clock_ = f->clock[i];
    }
    return last_clock_;
  }

  void delay(int ms) override {
    catch_up();
    inner_->delay(ms);
  }

  bool suspended() override {
    pump_events();
    if (runs_frame_ != presented()) {
      runs_frame_ = presented();
      const recorded_frame* f = find(presented());
      runs_ = f ? std::deque<int>(f->suspended_runs.begin(), f->suspended_runs.end()) : std::deque<int>{};
    }
    if (runs_.empty()) return false;
    if (runs_.front() > 0) {
      --runs_.front();
      return true;
    }
    runs_.pop_front();
    return false;
  }

  bool take_terminate() override {
    catch_up();
    const bool player_closed = dropping_input([&] { return inner_->take_terminate(); });
    const bool asked = close_pending_ || player_closed;
    close_pending_ = false;
    return asked;
  }

  void move_pointer(int x, int y) override { inner_->move_pointer(x, y); }
  void hide_pointer() override { inner_->hide_pointer(); }
  void set_title(const std::string& title) override { inner_->set_title(title); }
  display_settings display() const override { return inner_->display(); }
  int joystick_count() override {
    catch_up();
    return game_input().joystick_attached ? 1 : 0;
  }

  void shutdown() override {
    const long frames = presented();
    // The game quit sooner than the recorded run did.
    if (rec_.end_frame >= 0 && platform().frame_limit == rec_.end_frame && frames != rec_.end_frame) {
      std::fprintf(stderr,
                   "glyphfall: the replay differs from the recording at frame %ld: it ended there, "
                   "the recording at frame %ld\n",
                   frames, rec_.end_frame);
      platform().exit_status = 3;
    } else if (rec_.end_frame == frames) {
      check_digest(frames, frames - frames % DIGEST_EVERY, false);
    }
    inner_->shutdown();
  }

  bool channel_playing(bool live) override {
    catch_up();
    const auto value = next_reading(
        playing_frame_, playing_taken_, [](const recorded_frame& f) -> const auto& { return f.playing; });
    if (!value && beyond_the_recording()) return live;
    if (!value) diverged("the channel readings");
    return value.value_or(live);
  }

  std::uint32_t random_seed(std::uint32_t wanted) override {
    catch_up();
    return rec_.seed.value_or(wanted);
  }

  std::vector<int> starting_options(const std::vector<int>& from_settings) override {
    catch_up();
    return rec_.options.value_or(from_settings);
  }

  int file_read(file_reading what, const std::function<int()>& live) override {
    catch_up();
    if (beyond_the_recording()) return live();
    if (reads_frame_ != presented()) {
      reads_frame_ = presented();
      reads_taken_ = 0;
    }
    const recorded_frame* f = find(presented());
    if (!f || reads_taken_ >= f->reads.size() || f->reads[reads_taken_].first != what)
      diverged(std::string("the file readings (") + file_reading_word(what) + ")");
    return f->reads[reads_taken_++].second;
  }

  bool writes_files() override { return false; }

 private:
  static long presented() { return platform().presented; }

  // A replay cut short (by --frames, or a recording cut off) ends through
  // the exit path, which the recording never saw: it reads what is there.
  bool beyond_the_recording() const { return platform().limit_reached && presented() != rec_.end_frame; }

  const recorded_frame* find(long frame) const {
    const auto it = rec_.frames.find(frame);
    return it == rec_.frames.end() ? nullptr : &it->second;
  }

  template <class Get>
  std::optional<bool> next_reading(long& frame, std::size_t& taken, Get get) {
    if (frame != presented()) {
      frame = presented();
      taken = 0;
    }
    const recorded_frame* f = find(presented());
    if (!f || taken >= get(*f).size()) return std::nullopt;
    return get(*f)[taken++];
  }

  // The player's input during a replay is dropped: only the recording's counts.
  template <class F>
  std::invoke_result_t<F> dropping_input(F call) {
    const input_state kept = game_input();
    auto result = call();
    game_input() = kept;
    return result;
  }

  // Input that came after a frame was presented is delivered at the next
  // call the game makes, once the reports on that frame are written.
  void catch_up() {
    if (!after_due_) return;
    const recorded_frame* f = after_due_;
    after_due_ = nullptr;
    deliver(f->after);
  }

  void deliver(const std::vector<script_event>& events) {
    for (const auto& e : events) {
      if (e.kind == script_event::close_window) close_pending_ = true;
      else apply_input_event(game_input(), e);
    }
  }

  void check_digest(long frame, long sounds_from, bool end_now = true) {
    const recorded_frame* f = find(frame);
    if (!f || f->digest.empty() || !platform().state_source) return;
    platform().reporting = true;
    const state_fields fields = platform().state_source(sounds_from);
    platform().reporting = false;
    std::string differing;
    for (std::size_t i = 0; i < rec_.keys.size(); ++i) {
      const auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const auto& kv) { return kv.first == rec_.keys[i]; });
      const std::uint32_t h = it == fields.end() ? 0 : digest_hash(it->second);
      if (h != f->digest[i]) differing += (differing.empty() ? "" : ", ") + rec_.keys[i];
    }
    if (differing.empty()) return;
    std::fprintf(stderr, "glyphfall: the replay differs from the recording at frame %ld: %s\n", frame,
                 differing.c_str());
    if (end_now) end_run(3);
    platform().exit_status = 3;
  }

  [[noreturn]] void diverged(const std::string& what) {
    std::fprintf(stderr, "glyphfall: the replay differs from the recording at frame %ld: %s\n", presented(),
                 what.c_str());
    end_run(3);
  }

  std::unique_ptr<backend> inner_;
  recording rec_;
  std::string version_;
  bool close_pending_ = false;
  const recorded_frame* after_due_ = nullptr;
  static inline const std::vector<script_event> no_events;
  long clock_frame_ = -1;
  std::size_t clock_taken_ = 0;
  int last_clock_ = 0;
  long runs_frame_ = -1;
  std::deque<int> runs_;
  long playing_frame_ = -1;
  std::size_t playing_taken_ = 0;
  long reads_frame_ = -1;
  std::size_t reads_taken_ = 0;
};

}  // namespace

std::unique_ptr<backend> make_replaying_backend(std::unique_ptr<backend> inner, recording rec,
                                                const platform_options& options) {
  return std::make_unique<replaying_backend>(std::move(inner), std::move(rec), options);
}
