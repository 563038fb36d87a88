// The replaying backend: the game reads its input, clock, suspensions, the
// playing state of channels, its random seed and its own files from a
// recording; the real backend underneath only shows the frames and plays the
// sound. In a window the player's own input is dropped, but closing the
// window still ends the replay. Every 60 frames the game's state is compared
// with the recording's digest: the first difference ends the run (status 3).
#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/backends/backend_host.h"
#include "platform/backends/replay/backend_proxy.h"

namespace {

// The calls that present a frame or fetch events still run the inner backend, so the window keeps
// working, but drop what it returns; the answer comes from the recorded_frame that
// host_.presented() selects. Clock, suspension, playing and file readings are handed out in
// recorded order, each through its own cursor, which starts again when the frame number changes.
class replaying_backend : public backend_proxy {
 public:
  replaying_backend(std::unique_ptr<backend> inner, recording rec, const platform_options& options,
                    backend_host& host)
      : backend_proxy(std::move(inner)), host_(host), rec_(std::move(rec)), version_(options.version) {
    // A different version only earns a notice, and a recording without a version line gives none.
    if (!rec_.version.empty() && rec_.version != version_)
      std::fprintf(stderr, "glyphfall: the recording was made by version %s, this is %s; playing on\n",
                   rec_.version.c_str(), version_.c_str());
  }

  // The player's own input is dropped: the game reads the recording's.
  frame_input present(const raster& frame, int sync) override {
    (void)inner().present(frame, sync);
    // The frame being shown is not counted yet, so presented() is still its own number;
    // frame_presented() has to subtract one.
    const recorded_frame* f = find(presented());
    return delivered(f ? f->during : no_events);
  }

  frame_input frame_started() override {
    (void)inner().frame_started();
    const recorded_frame* f = find(presented());
    return delivered(f ? f->at_start : no_events);
  }

  // Input that came after a frame was presented is delivered once the
  // reports on that frame are written.
  frame_input frame_presented() override {
    (void)inner().frame_presented();
    const long frame = presented() - 1;
    // With 60 frames presented the last one is frame 59, and the sounds compared start at frame 0
    // (59 + 1 - 60).
    if (presented() % DIGEST_EVERY == 0) check_digest(frame, frame + 1 - DIGEST_EVERY);
    const recorded_frame* f = find(frame);
    return delivered(f ? f->after : no_events);
  }

  frame_input pump_events() override {
    (void)inner().pump_events();
    return replayed();
  }

  int millisecs() override {
    if (clock_frame_ != presented()) {
      clock_frame_ = presented();
      clock_taken_ = 0;
    }
    const recorded_frame* f = find(presented());
    if (f && !f->clock.empty()) {
      // Calls past the last reading repeat it: with readings 500 and 516, a third call gets 516
      // again. A frame without readings leaves last_clock_ as it was.
      const std::size_t i = std::min(clock_taken_++, f->clock.size() - 1);
      last_clock_ = f->clock[i];
    }
    return last_clock_;
  }

  // A run of 2 answers true, true, false and is then removed; a run of 0 answers false at once.
  // With no runs left the answer is false. The runs are copied out because counting them down must
  // not change rec_.
  bool suspended() override {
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
    // Taken before the || so that the inner backend's request is consumed even when a recorded
    // close is pending too.
    const bool player_closed = inner().take_terminate();
    const bool asked = close_pending_ || player_closed;
    close_pending_ = false;
    return asked;
  }

  int joystick_count(frame_input&) override { return joystick_attached_ ? 1 : 0; }

  void shutdown() override {
    const long frames = presented();
    // The game quit sooner than the recorded run did.
    if (rec_.end_frame >= 0 && host_.frame_limit() == rec_.end_frame && frames != rec_.end_frame) {
      std::fprintf(stderr,
                   "glyphfall: the replay differs from the recording at frame %ld: it ended there, "
                   "the recording at frame %ld\n",
                   frames, rec_.end_frame);
      // Only the status is set: inner().shutdown() below must still be reached.
      host_.set_exit_status(3);
    } else if (rec_.end_frame == frames) {
      // Checks the last, partial stretch: after 130 frames, the digest stored under frame 130 with
      // sounds from frame 120 on.
      check_digest(frames, frames - frames % DIGEST_EVERY, false);
    }
    inner().shutdown();
  }

  bool channel_playing(bool live) override {
    const auto value = next_reading(
        playing_frame_, playing_taken_, [](const recorded_frame& f) -> const auto& { return f.playing; });
    // Recorded readings are used up first, even in a replay cut short; only then does the live
    // value count. Since diverged() does not return, the value is present at the last line.
    if (!value && beyond_the_recording()) return live;
    if (!value) diverged("the channel readings");
    return value.value_or(live);
  }

  // A recording without a seed line lets the game keep the seed it wanted.
  std::uint32_t random_seed(std::uint32_t wanted) override { return rec_.seed.value_or(wanted); }

  std::string daily_date(const std::string&) override { return rec_.daily; }

  std::vector<int> starting_options(const std::vector<int>& from_settings) override {
    return rec_.options.value_or(from_settings);
  }

  int file_read(file_reading what, const std::function<int()>& live) override {
    if (beyond_the_recording()) return live();
    if (reads_frame_ != presented()) {
      reads_frame_ = presented();
      reads_taken_ = 0;
    }
    const recorded_frame* f = find(presented());
    // Both order and kind must match: if the next recorded reading is an "open" and the game asks
    // for an "int", the run ends here. That also keeps the index below in range, as diverged()
    // does not return.
    if (!f || reads_taken_ >= f->reads.size() || f->reads[reads_taken_].first != what)
      diverged(std::string("the file readings (") + file_reading_word(what) + ")");
    return f->reads[reads_taken_++].second;
  }

  bool writes_files() override { return false; }

 private:
  long presented() const { return host_.presented(); }

  // A replay cut short (by --frames, or a recording cut off) ends through
  // the exit path, which the recording never saw: it reads what is there.
  bool beyond_the_recording() const { return host_.limit_reached() && presented() != rec_.end_frame; }

  // The pointer stays good because rec_.frames does not change after construction.
  const recorded_frame* find(long frame) const {
    const auto it = rec_.frames.find(frame);
    return it == rec_.frames.end() ? nullptr : &it->second;
  }

  // frame and taken are the caller's cursor, moved on through the references. An empty result
  // means the frame has no reading left.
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

  static frame_input replayed() {
    frame_input read;
    read.platform_keys_act = false;
    return read;
  }

  // A close is held back for take_terminate() instead of being passed on as an event. Joystick
  // changes are both passed on and remembered, so joystick_count() agrees with the events the game
  // has seen.
  frame_input delivered(const std::vector<script_event>& events) {
    frame_input read = replayed();
    for (const auto& e : events) {
      if (e.kind == script_event::close_window) close_pending_ = true;
      else read.events.push_back(e);
      if (e.kind == script_event::joy_attach) joystick_attached_ = true;
      if (e.kind == script_event::joy_remove) joystick_attached_ = false;
    }
    return read;
  }

  void check_digest(long frame, long sounds_from, bool end_now = true) {
    const recorded_frame* f = find(frame);
    if (!f || f->digest.empty()) return;
    const std::optional<state_fields> game_state = host_.game_state(sounds_from);
    if (!game_state) return;
    const state_fields& fields = *game_state;
    std::string differing;
    for (std::size_t i = 0; i < rec_.keys.size(); ++i) {
      const auto it = std::find_if(fields.begin(), fields.end(),
                                   [&](const auto& kv) { return kv.first == rec_.keys[i]; });
      // A key missing from the game's state counts as 0. Indexing digest by key is in range
      // because the parser takes a digest only with one hash per key.
      const std::uint32_t h = it == fields.end() ? 0 : digest_hash(it->second);
      if (h != f->digest[i]) differing += (differing.empty() ? "" : ", ") + rec_.keys[i];
    }
    if (differing.empty()) return;
    std::fprintf(stderr, "glyphfall: the replay differs from the recording at frame %ld: %s\n", frame,
                 differing.c_str());
    // end_run() does not come back, which diverged() relies on too, so the status below is set
    // only for the check made from shutdown().
    if (end_now) host_.end_run(3);
    host_.set_exit_status(3);
  }

  [[noreturn]] void diverged(const std::string& what) {
    std::fprintf(stderr, "glyphfall: the replay differs from the recording at frame %ld: %s\n", presented(),
                 what.c_str());
    host_.end_run(3);
  }

  backend_host& host_;
  recording rec_;
  std::string version_;
  bool close_pending_ = false;
  bool joystick_attached_ = false;
  // Gives both arms of the ?: the same type, so delivered() gets a reference and no list is
  // copied.
  static inline const std::vector<script_event> no_events;
  // -1 is no frame's number, so the first call resets the cursor even in frame 0; the other frame
  // fields start the same way.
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

// The backend owns inner and the recording but keeps only a reference to host, which must outlive
// it.
std::unique_ptr<backend> make_replaying_backend(std::unique_ptr<backend> inner, recording rec,
                                                const platform_options& options, backend_host& host) {
  return std::make_unique<replaying_backend>(std::move(inner), std::move(rec), options, host);
}
