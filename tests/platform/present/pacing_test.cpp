// The frame pacer: deadlines on a fixed grid from the origin, a new origin
// after a stall, how early to wake for a deadline, and the figures of the
// pacing report.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/present/pacing.h"

namespace {

constexpr std::uint64_t ticks_per_second = 1'000'000;  // a microsecond clock
constexpr std::uint64_t origin = 5'000;
constexpr std::uint64_t period = ticks_per_second / 60;  // 16,666 whole ticks

// Frame n of the grid: the fraction of a tick is never dropped for good.
std::uint64_t on_grid(std::uint64_t n) { return origin + n * ticks_per_second / 60; }

TEST(frame_pacer, deadlines_stay_on_the_grid_for_a_minute_of_frames) {
  frame_pacer pacer;
  pacer.start(origin, ticks_per_second, 60);
  std::uint64_t due = origin;
  for (std::uint64_t n = 1; n <= 3600; ++n) {
    due = pacer.next_deadline(due);
    ASSERT_EQ(due, on_grid(n)) << "frame " << n;
    pacer.presented(due);
  }
  // Whole-tick periods (16,666 each) would have fallen 2.4 ms behind by now.
  EXPECT_EQ(due, origin + 60 * ticks_per_second);
}

TEST(frame_pacer, a_frame_late_by_less_than_a_period_keeps_the_grid) {
  frame_pacer pacer;
  pacer.start(origin, ticks_per_second, 60);
  const std::uint64_t first = pacer.next_deadline(origin);
  const std::uint64_t late = first + period - 1000;
  pacer.presented(late);
  // The next frame is due on the grid, so it follows the late one sooner.
  EXPECT_EQ(pacer.next_deadline(late), on_grid(2));
}

TEST(frame_pacer, a_stall_longer_than_a_period_starts_the_grid_again_from_the_next_present) {
  frame_pacer pacer;
  pacer.start(origin, ticks_per_second, 60);
  pacer.presented(pacer.next_deadline(origin));
  const std::uint64_t stall_end = on_grid(2) + period + 1;  // frame 2 missed by more than a period
  EXPECT_EQ(pacer.next_deadline(stall_end), stall_end) << "no waiting, and no rush of catch-up frames";
  const std::uint64_t shown = stall_end + 300;
  pacer.presented(shown);
  EXPECT_EQ(pacer.next_deadline(shown), shown + period);
  pacer.presented(shown + period);
  EXPECT_EQ(pacer.next_deadline(shown + period), shown + 2 * ticks_per_second / 60);
}

TEST(frame_pacer, a_stall_of_exactly_one_period_still_keeps_the_grid) {
  frame_pacer pacer;
  pacer.start(origin, ticks_per_second, 60);
  pacer.presented(pacer.next_deadline(origin));
  EXPECT_EQ(pacer.next_deadline(on_grid(2) + period), on_grid(2));
}

TEST(frame_pacer, started_with_its_first_frame_shows_it_at_once_and_keeps_the_grid_after_it) {
  frame_pacer pacer;
  pacer.start_with_first_frame(origin, ticks_per_second, 60);
  const std::uint64_t ready = origin + 70'000;  // loading took over four periods
  EXPECT_EQ(pacer.next_deadline(ready), ready);
  const std::uint64_t first = ready + 40;
  pacer.presented(first);
  for (std::uint64_t n = 1; n <= 600; ++n) {
    const std::uint64_t due = pacer.next_deadline(first + n * ticks_per_second / 60 - 2000);
    ASSERT_EQ(due, first + n * ticks_per_second / 60) << "frame " << n;
    pacer.presented(due);
  }
}

TEST(frame_pacer, a_rate_of_zero_or_less_paces_at_60_hertz) {
  for (const int hertz : {0, -30}) {
    frame_pacer pacer;
    pacer.start(origin, ticks_per_second, hertz);
    EXPECT_EQ(pacer.next_deadline(origin), on_grid(1)) << hertz << " Hz";
  }
}

TEST(frame_pacer, paces_other_rates_on_their_own_grid) {
  frame_pacer pacer;
  pacer.start(0, 1000, 75);  // a millisecond clock, 13.33 ms a frame
  std::uint64_t due = 0;
  for (int n = 1; n <= 3; ++n) pacer.presented(due = pacer.next_deadline(due));
  EXPECT_EQ(due, 40u);
}

// Slower play: each frame's interval grows as the speed falls, on a grid of
// its own (a millisecond clock at 60 Hz).
TEST(frame_pacer, a_slower_speed_makes_every_interval_that_much_longer) {
  struct slower {
    int percent;
    std::uint64_t third_frame_due;  // after three frames from 0
  };
  for (const slower s : {slower{100, 50}, slower{75, 66}, slower{50, 100}}) {
    SCOPED_TRACE(s.percent);
    frame_pacer pacer;
    pacer.start(0, 1000, 60, s.percent);
    std::uint64_t due = 0;
    for (int n = 1; n <= 3; ++n) pacer.presented(due = pacer.next_deadline(due));
    EXPECT_EQ(due, s.third_frame_due);
  }
  // Started with its first frame, the grid after it is as slow.
  frame_pacer half;
  half.start_with_first_frame(0, ticks_per_second, 60, 50);
  half.presented(half.next_deadline(0));
  EXPECT_EQ(half.next_deadline(0), on_grid(2) - origin);
}

// How long before a deadline to wake (a microsecond clock), after the given
// sleeps' lateness, oldest first.
std::uint64_t margin_after(const std::vector<std::pair<int, std::uint64_t>>& runs) {
  wake_margin margin(ticks_per_second);
  for (const auto& [count, late] : runs)
    for (int i = 0; i < count; ++i) margin.woke_late_by(late);
  return margin.ticks();
}

TEST(wake_margin, covers_all_but_the_latest_hundredth_of_the_recent_sleeps) {
  struct example {
    const char* what;
    std::vector<std::pair<int, std::uint64_t>> runs;
    std::uint64_t margin;
  };
  const example examples[] = {
      {"before any sleep, a quarter of a millisecond", {}, 250},
      {"sleeps that wake on time", {{300, 0}}, 0},
      {"a steady lateness", {{10, 140}}, 140},
      {"few sleeps yet: the latest of them", {{20, 90}, {1, 400}, {20, 90}}, 400},
      {"two late ones in the last 256 are left out", {{254, 100}, {2, 450}}, 100},
      {"three are not", {{253, 100}, {3, 450}}, 450},
      {"at most half a millisecond", {{256, 4000}}, 500},
      {"sleeps older than the last 256 are forgotten", {{256, 800}, {256, 60}}, 60},
  };
  for (const example& e : examples) EXPECT_EQ(margin_after(e.runs), e.margin) << e.what;
}

// What report() prints for presents at the given ticks (a microsecond clock).
std::string report_of(const std::vector<std::uint64_t>& presents, const char* skip) {
  frame_pacer pacer;
  pacer.start(0, ticks_per_second, 60);
  for (const std::uint64_t at : presents) pacer.presented(at);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
  pacer.report(out.get(), skip);
  std::rewind(out.get());
  char line[512] = {};
  return std::fgets(line, sizeof line, out.get()) ? line : "";
}

TEST(frame_pacer_report, gives_the_intervals_and_their_deviation_from_the_period) {
  // Four intervals: 16.667, 16.667, 20.000 and 13.333 ms.
  const std::string line = report_of({0, 16'667, 33'334, 53'334, 66'667}, nullptr);
  EXPECT_NE(line.find("intervals 4 mean 16.6668 ms p50 16.6670 ms"), std::string::npos) << line;
  EXPECT_NE(line.find("max-deviation 3.3337 ms max-late 3.3333 ms"), std::string::npos) << line;
}

TEST(frame_pacer_report, leaves_out_the_first_intervals_it_is_told_to_skip) {
  const std::string line = report_of({0, 50'000, 66'667, 83'334}, "2");
  EXPECT_NE(line.find("intervals 2 mean 16.6670 ms"), std::string::npos) << line;
  EXPECT_NE(line.find("max-late 0.0003 ms"), std::string::npos) << line;
}

TEST(frame_pacer_report, says_nothing_without_two_presents) {
  EXPECT_EQ(report_of({}, nullptr), "");
  EXPECT_EQ(report_of({16'667}, nullptr), "");
  EXPECT_EQ(report_of({0, 16'667, 33'334}, "5"), "");
}

}  // namespace
