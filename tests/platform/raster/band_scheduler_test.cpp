// The threading policy: whether a frame's calls wait for the bands and how
// many helper threads share them, by how the frame is shown and how much it
// draws; and a frame following it as each clear starts a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/raster/band_scheduler.h"
#include "platform/raster/raster.h"
#include "platform/raster/two_threads.h"

namespace {

constexpr std::uint64_t heavy = band_scheduler::heavy_area;

TEST(BandScheduler, keeps_a_frames_calls_for_the_bands_by_its_pacing_and_the_work_before_it) {
  const struct {
    bool allowed;
    frame_pacing pacing;
    std::uint64_t area_before;
    bool keeps;
  } cases[] = {
      {false, frame_pacing::none, 0, false},
      {false, frame_pacing::none, heavy, false},
      {false, frame_pacing::deadline, heavy, false},
      {true, frame_pacing::none, 0, true},
      {true, frame_pacing::none, heavy - 1, true},
      {true, frame_pacing::deadline, 0, false},
      {true, frame_pacing::deadline, heavy - 1, false},
      {true, frame_pacing::deadline, heavy, true},
  };
  for (const auto& c : cases) {
    band_scheduler s;
    s.allow(c.allowed, -1);
    s.set_pacing(c.pacing);
    EXPECT_EQ(s.keeps_list(c.area_before), c.keeps)
        << "allowed " << c.allowed << ", paced by deadline " << (c.pacing == frame_pacing::deadline)
        << ", area before " << c.area_before;
  }
}

TEST(BandScheduler, shares_a_heavy_frame_with_every_helper_unless_it_waits_for_a_deadline) {
  const struct {
    frame_pacing pacing;
    std::uint64_t area;
    bool behind_caller;
    int helpers;
  } cases[] = {
      {frame_pacing::none, 0, false, 1},
      {frame_pacing::none, heavy - 1, false, 1},
      {frame_pacing::none, heavy - 1, true, 2},
      {frame_pacing::none, heavy, false, shared_parts::most_helpers},
      {frame_pacing::none, heavy, true, shared_parts::most_helpers},
      {frame_pacing::deadline, 0, true, 1},
      {frame_pacing::deadline, heavy, false, 1},
      {frame_pacing::deadline, heavy, true, 1},
  };
  for (const auto& c : cases) {
    band_scheduler s;
    s.allow(true, -1);
    s.set_pacing(c.pacing);
    EXPECT_EQ(s.helpers(c.area, c.behind_caller), c.helpers)
        << "paced by deadline " << (c.pacing == frame_pacing::deadline) << ", area " << c.area
        << (c.behind_caller ? ", behind the caller" : "");
  }
}

// A frame paced by a deadline: a heavy frame has the next keep its calls for
// the bands, a light one has them drawn as they come. Whichever way each
// frame goes, the bytes are those of one pass, with the frame before drawn
// behind the caller's back or not, read before the switch or not.
TEST(BandScheduler, a_frame_switching_between_bands_and_one_pass_keeps_the_bytes_of_one_pass) {
  constexpr int W = 160, H = 120;
  image spot(16, 16, 1, 0);
  for (std::size_t i = 0; i < spot.frames[0].size(); ++i)
    spot.frames[0][i] =
        static_cast<std::uint32_t>(i * 16 % 256) << 24 | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  const auto spots = [&](int count) {
    std::vector<draw_call> calls(1);  // a clear
    for (int i = 0; i < count; ++i) {
      draw_call c;
      c.what = draw_call::picture;
      c.img = &spot;
      c.x = static_cast<float>(i * 37 % W);
      c.y = static_cast<float>(i * 23 % H);
      c.st.blend = 3 + i % 2;
      c.st.alpha = 0.7f;
      c.st.rotation = static_cast<float>(i * 11);
      calls.push_back(c);
    }
    draw_call full;
    full.what = draw_call::rect;
    full.x2 = W;
    full.y2 = H;
    full.st.blend = 3;
    full.st.alpha = 0.25f;
    // Enough of the frame covered to make it heavy, or not.
    for (int i = 0; i < (count > 20 ? 80 : 2); ++i) calls.push_back(full);
    return calls;
  };
  const std::pair<int, bool> frames[] = {{5, false},  {30, false}, {5, true},
                                         {30, false}, {30, true},  {5, true}};
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "drawn behind the caller" : "drawn when read");
    raster paced(W, H), one_pass(W, H);
    paced.draw_in_bands(true);
    paced.set_pacing(frame_pacing::deadline);
    for (std::size_t f = 0; f < std::size(frames); ++f) {
      const std::vector<draw_call> calls = spots(frames[f].first);
      for (const draw_call& c : calls) {
        paced.draw(c);
        one_pass.draw(c);
      }
      EXPECT_EQ(paced.drawing_in_bands(), frames[f].second) << "frame " << f;
      if (behind) paced.finish_later();
      if (f % 2 == 0) continue;
      const raster& seen = paced;
      ASSERT_TRUE(std::equal(seen.pixels(), seen.pixels() + W * H, std::as_const(one_pass).pixels()))
          << "frame " << f;
    }
  }
}

}  // namespace
