// Frame pacing on a steady clock: frame n is due at origin + n/hz, so the
// rate never drifts; a frame more than one period late starts a new origin
// instead of rushing to catch up. Also keeps the figures for the pacing report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Sleeps until ns nanoseconds from now: one sleep to an absolute moment on
// the monotonic clock, with the thread's timer slack at its least so the
// wake-up comes as soon as the system can manage.
// On Windows: a high-resolution waitable timer.
void sleep_for_ns(std::uint64_t ns);
// The most memory the process has held so far, in KB.
long peak_memory_kb();

// How long before a frame's deadline its thread should wake from sleep and
// spin the rest of the way, learnt from how late its sleeps have woken: the
// 99th percentile of the last 256. An idle processor of a virtual machine can
// take a few hundred microseconds to wake; one that wakes promptly makes the
// spin short. At most half a millisecond: a machine busy enough to wake its
// sleepers later than that would spend more on spinning than it could hold.
class wake_margin {
 public:
  explicit wake_margin(std::uint64_t ticks_per_second);
  // Worked out when asked, before a frame's sleep, where the time is to
  // spare (not after the wake-up, on the way to the present).
  std::uint64_t ticks() const;
  // A sleep meant to end at a moment ended this many ticks after it.
  void woke_late_by(std::uint64_t ticks);

 private:
  static constexpr std::size_t kept = 256;
  std::array<std::uint64_t, kept> late_{};
  std::size_t count_ = 0;
  std::uint64_t most_;
  std::uint64_t first_;  // before any sleep
};

// speed_percent: frames come that much of the normal pace (50: each one
// twice as long), for players who need slower play.
class frame_pacer {
 public:
  void start(std::uint64_t now, std::uint64_t ticks_per_second, int hertz, int speed_percent = 100);
  // The same, with the first frame due now (it is shown as soon as it is
  // drawn) and the grid running on from it.
  void start_with_first_frame(std::uint64_t now, std::uint64_t ticks_per_second, int hertz,
                              int speed_percent = 100);
  std::uint64_t next_deadline(std::uint64_t now);
  void presented(std::uint64_t now);
  // Prints mean, median, 99th percentile and worst deviation of the intervals
  // between presented frames, the process's CPU time and peak resident size,
  // and the wall-clock time of the first present (seconds since the epoch, for
  // a start-up figure). skip: how many first intervals to leave out (a decimal
  // string, or null).
  void report(std::FILE* out, const char* skip) const;

 private:
  std::uint64_t origin_ = 0;
  std::uint64_t frequency_ = 1;
  std::uint64_t due_ = 0;
  int frames_per_100_seconds_ = 6000;  // the rate at its speed
  std::uint64_t frames_since_origin_ = 0;
  bool start_again_ = false;  // the next frame is due at once, the grid counted from its present
  std::vector<std::uint64_t> presents_;
  double first_present_epoch_ = 0.0;
};
