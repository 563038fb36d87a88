// Frame pacing on a steady clock: frame n is due at origin + n/hz, so the
// rate never drifts; a frame more than one period late starts a new origin
// instead of rushing to catch up. Also keeps the figures for the pacing report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Sleeps until ns nanoseconds from now: one sleep to an absolute moment on
// the monotonic clock, with the thread's timer slack at its least so the
// wake-up comes on time without spending the last stretch on the CPU.
void sleep_for_ns(std::uint64_t ns);

class frame_pacer {
 public:
  void start(std::uint64_t now, std::uint64_t ticks_per_second, int hertz);
  // The same, with the first frame due now (it is shown as soon as it is
  // drawn) and the grid running on from it.
  void start_with_first_frame(std::uint64_t now, std::uint64_t ticks_per_second, int hertz);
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
  int hertz_ = 60;
  std::uint64_t frames_since_origin_ = 0;
  bool start_again_ = false;  // the next frame is due at once, the grid counted from its present
  std::vector<std::uint64_t> presents_;
  double first_present_epoch_ = 0.0;
};
