/*
 * Learns how early to wake for a frame and works out when each frame is due, with all times in
 * ticks of the caller's clock. A run begins with one of the start calls; then each frame asks
 * next_deadline and afterwards tells presented, which reads the deadline just set to choose
 * between advancing the grid and moving its origin. The recorded present times feed the report.
 */
#include "platform/present/pacing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

wake_margin::wake_margin(std::uint64_t ticks_per_second)
    : most_(ticks_per_second / 2000), first_(ticks_per_second / 4000) {}

void wake_margin::woke_late_by(std::uint64_t ticks) {
  // A ring: once full, each new sleep overwrites the oldest, while count_ keeps growing.
  late_[count_ % kept] = ticks;
  ++count_;
}

std::uint64_t wake_margin::ticks() const {
  if (count_ == 0) return first_;
  const std::size_t n = std::min(count_, kept);
  std::array<std::uint64_t, kept> sorted = late_;
  // With 256 samples this is index 253, passing over the two latest wake-ups; under 100 samples it
  // is the largest.
  const std::size_t at = n - 1 - n / 100;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at),
                   sorted.begin() + static_cast<std::ptrdiff_t>(n));
  return std::min(sorted[at], most_);
}

void frame_pacer::start(std::uint64_t now, std::uint64_t ticks_per_second, int hertz, int speed_percent) {
  origin_ = now;
  frequency_ = ticks_per_second;
  // Kept as an integer: 60 hertz at 50 percent is 3000 frames per 100 seconds.
  frames_per_100_seconds_ = (hertz > 0 ? hertz : 60) * (speed_percent > 0 ? speed_percent : 100);
  frames_since_origin_ = 0;
  start_again_ = false;
  presents_.clear();
  presents_.reserve(1 << 16);
}

void frame_pacer::start_with_first_frame(std::uint64_t now, std::uint64_t ticks_per_second, int hertz,
                                         int speed_percent) {
  start(now, ticks_per_second, hertz, speed_percent);
  start_again_ = true;
}

std::uint64_t frame_pacer::next_deadline(std::uint64_t now) {
  const auto rate = static_cast<std::uint64_t>(frames_per_100_seconds_);
  const std::uint64_t period = frequency_ * 100 / rate;
  // Counted from the origin and divided last, so rounding never adds up: at 1000000000 ticks and
  // rate 6000, frame 3 is due at 50000000, not 3 * 16666666.
  due_ = origin_ + (frames_since_origin_ + 1) * frequency_ * 100 / rate;
  if (start_again_ || now > due_ + period) {
    start_again_ = false;
    origin_ = now;
    frames_since_origin_ = 0;
    due_ = now;
  }
  return due_;
}

void frame_pacer::presented(std::uint64_t now) {
  if (presents_.empty())
    first_present_epoch_ =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Equality means next_deadline restarted the grid, so the next frame is due one period after
  // this actual present.
  if (due_ == origin_) origin_ = now;  // a fresh origin counts from this present
  else ++frames_since_origin_;
  // Stops recording at the reserved capacity, so the vector never reallocates between frames.
  if (presents_.size() < presents_.capacity()) presents_.push_back(now);
}

void frame_pacer::report(std::FILE* out, const char* skip) const {
  const std::size_t first = skip ? std::stoul(skip) : 0;
  std::vector<double> ms;
  for (std::size_t i = std::max<std::size_t>(first, 1); i < presents_.size(); ++i)
    ms.push_back(static_cast<double>(presents_[i] - presents_[i - 1]) * 1000.0 /
                 static_cast<double>(frequency_));
  if (ms.empty()) return;
  const double period = 100000.0 / frames_per_100_seconds_;
  double sum = 0.0, worst = 0.0, late = 0.0;
  std::vector<double> deviation;
  for (double v : ms) {
    sum += v;
    deviation.push_back(std::fabs(v - period));
    worst = std::max(worst, std::fabs(v - period));
    // Early frames give negative values here, so late stays 0 when none was late.
    late = std::max(late, v - period);
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::sort(deviation.begin(), deviation.end());
  const long peak_kb = peak_memory_kb();
  const auto at = [](const std::vector<double>& v, double q) {
    // The index rounds down: 0.99 of 100 values picks index 98.
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
  };
  std::fprintf(out,
               "pacing: intervals %zu mean %.4f ms p50 %.4f ms p99-deviation %.4f ms max-deviation %.4f ms "
               "max-late %.4f ms cpu %.3f s maxrss %ld KB first-present-epoch %.6f\n",
               ms.size(), sum / static_cast<double>(ms.size()), at(sorted, 0.5), at(deviation, 0.99), worst,
               late, static_cast<double>(std::clock()) / CLOCKS_PER_SEC, peak_kb, first_present_epoch_);
}
