// The recording backend: passes every call to the real backend and writes
// down what the game read back, a frame at a time. Lines are written whole,
// at least once a second, so a run killed at any moment leaves a recording
// that replays up to its last write. A write that fails (a full disk, a
// file size limit) ends the recording, not the game: it is said once, and
// the run's status says the recording failed.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/backends/backend_host.h"
#include "platform/backends/replay/backend_proxy.h"
#include "platform/input/input_changes.h"

namespace {

using steady = std::chrono::steady_clock;

std::string hex8(std::uint32_t h) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", h);
  return text;
}

class recording_backend : public backend_proxy {
 public:
  recording_backend(std::unique_ptr<backend> inner, int fd, const platform_options& options,
                    backend_host& host)
      : backend_proxy(std::move(inner)),
        host_(host),
        fd_(fd),
        path_(options.record_path),
        version_(options.version),
        daily_(options.daily),
        speed_(options.speed) {}
  ~recording_backend() override {
    if (fd_ >= 0) close(fd_);
  }

  frame_input present(const raster& frame, int sync) override {
    return noted(presented(), "during ", inner().present(frame, sync));
  }

  frame_input frame_started() override { return noted(presented(), "", inner().frame_started()); }

  frame_input frame_presented() override {
    frame_input read = noted_between_frames(inner().frame_presented());
    end_clock_frame();
    end_suspension_frame();
    const long frame = presented() - 1;
    if (presented() % DIGEST_EVERY == 0) {
      write_digest(frame, frame + 1 - DIGEST_EVERY);
      flush(frame);
    } else if (steady::now() - last_flush_ >= std::chrono::milliseconds(500)) {
      flush(frame);
    }
    return read;
  }

  frame_input pump_events() override { return noted_between_frames(inner().pump_events()); }

  int millisecs() override {
    const int ms = inner().millisecs();
    if (clock_frame_ != presented()) end_clock_frame();
    clock_frame_ = presented();
    clock_.push_back(ms);
    return ms;
  }

  bool suspended() override {
    const bool now = inner().suspended();
    if (suspension_frame_ != presented()) end_suspension_frame();
    suspension_frame_ = presented();
    if (now) {
      ++run_;
      if (steady::now() - last_flush_ >= std::chrono::milliseconds(500)) flush(presented() - 1);
    } else {
      runs_.push_back(run_);
      run_ = 0;
    }
    return now;
  }

  bool take_terminate() override {
    const bool asked = inner().take_terminate();
    if (asked) note(after_frame(), "after close");
    return asked;
  }

  // The game's own moves of the pointer are no input: a move back to where
  // the pointer was needs a line.
  void move_pointer(int x, int y) override {
    told_.pointer_x = x;
    told_.pointer_y = y;
    inner().move_pointer(x, y);
  }

  int joystick_count(frame_input& read) override {
    frame_input bound;
    const int count = inner().joystick_count(bound);
    read.append(noted_between_frames(bound));
    return count;
  }

  void shutdown() override {
    end_clock_frame();
    end_suspension_frame();
    const long frames = presented();
    write_digest(frames, frames - frames % DIGEST_EVERY);
    note(frames, "end");
    flush(-1);
    inner().shutdown();
  }

  bool channel_playing(bool live) override {
    const bool playing = inner().channel_playing(live);
    note(presented(), std::string("playing ") + (playing ? "1" : "0"));
    return playing;
  }

  std::uint32_t random_seed(std::uint32_t wanted) override {
    const std::uint32_t seed = inner().random_seed(wanted);
    note(presented(), "seed " + std::to_string(seed));
    return seed;
  }

  std::vector<int> starting_options(const std::vector<int>& from_settings) override {
    std::vector<int> options = inner().starting_options(from_settings);
    std::string line = "options";
    for (const int v : options) line.append(" ").append(std::to_string(v));
    note(presented(), line);
    return options;
  }

  int file_read(file_reading what, const std::function<int()>& live) override {
    const int value = inner().file_read(what, live);
    note(presented(), std::string("read ") + file_reading_word(what) + " " + std::to_string(value));
    return value;
  }

 private:
  long presented() const { return host_.presented(); }
  // Input that arrives between frames belongs after the frame just presented.
  long after_frame() const { return std::max(0L, presented() - 1); }

  // Writes down what one call read, as the change it makes to the input the
  // game has been told so far (the same lines for the same change however
  // the events came). Input that comes while a frame is presented is noted
  // during it; when a frame starts, at its start.
  frame_input noted(long frame, const char* when, frame_input read) {
    const input_state before = told_;
    for (const auto& e : read.events) apply_input_event(told_, e);
    for (const auto& e : input_changes(before, told_)) note(frame, when + event_words(e));
    return read;
  }

  // Elsewhere: after the frame last presented, or at the start.
  frame_input noted_between_frames(frame_input read) {
    const bool between = presented() > 0;
    return noted(between ? after_frame() : 0, between ? "after " : "", std::move(read));
  }

  void note(long frame, const std::string& words) {
    if (!started_) start();
    pending_.emplace_back(frame, std::to_string(frame) + " " + words + "\n");
  }

  void start() {
    started_ = true;
    std::string head = "glyphfall-recording " + std::to_string(RECORDING_FORMAT) + "\nversion " + version_ +
                       (daily_.empty() ? "" : "\ndaily " + daily_) +
                       (speed_ == 100 ? "" : "\nspeed " + std::to_string(speed_)) + "\nkeys";
    if (const std::optional<state_fields> fields = host_.game_state(0)) {
      for (const auto& [key, value] : *fields) {
        keys_.push_back(key);
        head += " " + key;
      }
    }
    out_ = head + "\n";
  }

  // Readings equal to the last one before them need no line.
  void end_clock_frame() {
    if (clock_.empty()) return;
    const bool changed = std::any_of(clock_.begin(), clock_.end(), [&](int ms) { return ms != last_clock_; });
    if (changed) {
      std::string words = "clock";
      for (int ms : clock_) words.append(" ").append(std::to_string(ms));
      note(clock_frame_, words);
      last_clock_ = clock_.back();
    }
    clock_.clear();
  }

  void end_suspension_frame() {
    if (run_ > 0) runs_.push_back(run_);
    run_ = 0;
    while (!runs_.empty() && runs_.back() == 0) runs_.pop_back();
    if (!runs_.empty()) {
      std::string words = "suspended";
      for (int n : runs_) words.append(" ").append(std::to_string(n));
      note(suspension_frame_, words);
    }
    runs_.clear();
  }

  void write_digest(long frame, long sounds_from) {
    const std::optional<state_fields> game_state = host_.game_state(sounds_from);
    if (!game_state) return;
    const state_fields& fields = *game_state;
    std::string words = "digest";
    for (const auto& key : keys_) {
      const auto it =
          std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
      words.append(" ").append(hex8(it == fields.end() ? 0 : digest_hash(it->second)));
    }
    note(frame, words);
  }

  // Writes every line whose frame can gain no more lines (all, with -1).
  void flush(long frame_done) {
    if (!started_) start();
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto later = frame_done < 0 ? pending_.end()
                                      : std::find_if(pending_.begin(), pending_.end(), [&](const auto& line) {
                                          return line.first >= frame_done;
                                        });
    for (auto it = pending_.begin(); it != later; ++it) out_ += it->second;
    pending_.erase(pending_.begin(), later);
    write_out();
    out_.clear();
    last_flush_ = steady::now();
  }

  backend_host& host_;
  void write_out() {
    std::size_t done = 0;
    while (fd_ >= 0 && done < out_.size()) {
      const ssize_t n = write(fd_, out_.data() + done, out_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        stop_recording(n < 0 ? std::strerror(errno) : "nothing more could be written");
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  void stop_recording(const char* why) {
    std::fprintf(stderr, "glyphfall: the recording %s stopped at frame %ld: %s; the game goes on\n",
                 path_.c_str(), presented(), why);
    close(fd_);
    fd_ = -1;
    host_.set_exit_status(1);
  }

  int fd_;  // -1 once a write has failed
  std::string path_;
  std::string version_;
  std::string daily_;
  int speed_;
  bool started_ = false;
  std::vector<std::string> keys_;
  std::vector<std::pair<long, std::string>> pending_;
  std::string out_;
  steady::time_point last_flush_ = steady::now();
  long clock_frame_ = 0;
  std::vector<int> clock_;
  int last_clock_ = 0;
  long suspension_frame_ = 0;
  int run_ = 0;
  std::vector<int> runs_;
  input_state told_;  // the input as the game has been told it
};

}  // namespace

std::unique_ptr<backend> make_recording_backend(std::unique_ptr<backend> inner,
                                                const platform_options& options, backend_host& host,
                                                std::string& error) {
  // Never through a link: the recording goes into a file of its own.
  const int fd =
      open(options.record_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write the recording " + options.record_path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<recording_backend>(std::move(inner), fd, options, host);
}
