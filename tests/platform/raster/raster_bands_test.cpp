// Drawing in bands against drawing each call as it comes: the same calls must
// leave the same bytes wherever the bands meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/raster/raster.h"

namespace {

constexpr int W = 96, H = 72;

// 12x10 pixels of every alpha from clear to opaque and varied colours, the
// handle off centre so turns and scales land unevenly.
const image& sprite() {
  static const image img = [] {
    image s(12, 10, 1, 0);
    for (int i = 0; i < 120; ++i) {
      const std::uint32_t a = (i * 37) % 256;
      s.frames[0][i] = a << 24 | static_cast<std::uint32_t>(i * 2) << 16 |
                       static_cast<std::uint32_t>(255 - i) << 8 | static_cast<std::uint32_t>(i * 7 % 256);
    }
    s.handle_x = 5.0f;
    s.handle_y = 3.5f;
    return s;
  }();
  return img;
}

draw_call picture(float x, float y, int blend, float rotation, float scale_x, float scale_y,
                  float alpha = 1.0f, int r = 255, int g = 255, int b = 255) {
  draw_call c;
  c.what = draw_call::picture;
  c.img = &sprite();
  c.x = x;
  c.y = y;
  c.st.blend = blend;
  c.st.rotation = rotation;
  c.st.scale_x = scale_x;
  c.st.scale_y = scale_y;
  c.st.alpha = alpha;
  c.st.r = r;
  c.st.g = g;
  c.st.b = b;
  return c;
}

draw_call line(float x1, float y1, float x2, float y2, bool include_end, int blend = 4) {
  draw_call c;
  c.what = draw_call::line;
  c.x = x1;
  c.y = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.include_end = include_end;
  c.st.blend = blend;
  c.st.alpha = 0.6f;
  c.st.r = 200;
  return c;
}

draw_call rect(float x, float y, float w, float h) {
  draw_call c;
  c.what = draw_call::rect;
  c.x = x;
  c.y = y;
  c.x2 = w;
  c.y2 = h;
  c.st.blend = 3;
  c.st.alpha = 0.5f;
  c.st.g = 90;
  return c;
}

draw_call clear() { return draw_call{}; }

struct bands_case {
  const char* name;
  std::vector<draw_call> calls;
};

std::vector<std::uint32_t> drawn(const std::vector<draw_call>& calls, bool bands, int split) {
  raster r(W, H);
  for (int i = 0; i < W * H; ++i) r.pixels()[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  r.draw_in_bands(bands, split);
  for (const draw_call& c : calls) r.draw(c);
  return {r.pixels(), r.pixels() + W * H};
}

class raster_bands_test : public ::testing::TestWithParam<bands_case> {};

TEST_P(raster_bands_test, give_the_bytes_of_one_pass_wherever_the_bands_meet) {
  const std::vector<draw_call>& calls = GetParam().calls;
  const std::vector<std::uint32_t> one_pass = drawn(calls, false, -1);
  // The frame before drawing is noise: the calls must have changed it.
  ASSERT_NE(one_pass, drawn({}, false, -1));
  for (const int split : {-1, 0, 1, 20, 33, 34, 35, 36, 37, 50, H - 1, H}) {
    const std::vector<std::uint32_t> bands = drawn(calls, true, split);
    ASSERT_EQ(bands.size(), one_pass.size());
    int first_diff = -1;
    for (std::size_t i = 0; i < bands.size() && first_diff < 0; ++i)
      if (bands[i] != one_pass[i]) first_diff = static_cast<int>(i);
    EXPECT_EQ(first_diff, -1) << "split at row " << split << ": pixel (" << first_diff % W << ", "
                              << first_diff / W << ") differs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    calls, raster_bands_test,
    ::
        testing::
            Values(
                bands_case{"shifted_in_every_blend",
                           {picture(30, 34.5f, 1, 0, 1, 1), picture(40, 30, 3, 0, 1, 1, 0.7f, 250, 200, 30),
                            picture(45.4f, 36.6f, 4, 360, 1, 1, 0.8f)}},
                bands_case{"quarter_turns_and_mirrors",
                           {picture(30, 35, 3, 90, 1, 1), picture(50, 36, 4, 180, -1, 1, 0.9f),
                            picture(70, 33, 1, 270, 1, -2)}},
                bands_case{"odd_angles_and_scales",
                           {picture(20, 36, 3, 33, 0.8f, 0.8f, 0.7f),
                            picture(48, 35, 4, 125.5f, 2.5f, 1.5f, 0.4f, 90, 255, 10),
                            picture(70, 37, 1, 301, 4, 4), picture(40, 34, 4, 17, 0.1f, 0.3f)}},
                bands_case{"clipped_at_every_edge",
                           {picture(-3, 36, 3, 45, 3, 3, 0.9f), picture(W + 2, 30, 4, 10, 2, 2),
                            picture(48, -4, 1, 200, 3, 3), picture(48, H + 3, 3, 60, 3, 3, 0.5f),
                            picture(2, 2, 4, 0, 1, 1),
                            picture(W - 3, H - 2, 3, 0, 1, 1)}},
                bands_case{
                    "lines_across_the_bands",
                    {line(2, 2, 90, 70, true), line(90, 3, 5, 60, false), line(40, -10, 41, 100, true, 3),
                     line(0, 36, 95, 36, true, 1), line(10, 35.5f, 10, 35.5f, true)}},
                bands_case{"rectangles_and_a_clear_between",
                           {rect(10.5f, 20.4f, 50, 30), picture(30, 35, 4, 20, 2, 2), clear(),
                            rect(-5, 30, 200, 6), picture(50, 36, 3, 0, 1, 1, 0.6f)}},
                // A clear and a masked picture after it are drawn at once.
                bands_case{"a_clear_and_a_tinted_mask",
                           {rect(0, 0, W, H), clear(), picture(40, 30, 1, 0, 1, 1, 1.0f, 250, 200, 30),
                            rect(5, 5, 20, 50)}},
                bands_case{"a_clear_and_a_mask_past_the_edges",
                           {picture(30, 34.5f, 1, 0, 8, 8), clear(), picture(-4, H - 4, 2, 0, 1, 1),
                            picture(50, 36, 3, 0, 1, 1, 0.6f)}},
                bands_case{"a_clear_and_a_blended_picture",
                           {rect(0, 0, W, H), clear(), picture(45.4f, 36.6f, 4, 360, 1, 1, 0.8f)}},
                bands_case{
                    "many_overlapping",
                    [] {
                      std::vector<draw_call> calls;
                      for (int i = 0; i < 60; ++i)
                        calls.push_back(
                            picture(static_cast<float>((i * 29) % W), static_cast<float>((i * 17) % H),
                                    1 + (i % 3 == 1   ? 2
                                         : i % 3 == 2 ? 3
                                                      : 0),
                                    static_cast<float>(i * 23), 0.3f + 0.1f * static_cast<float>(i % 25),
                                    0.3f + 0.1f * static_cast<float>(i % 25),
                                    0.05f * static_cast<float>(i % 20), 255 - i, 128 + i, 255));
                      return calls;
                    }()}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Calls wait until the pixels are read; every way of reading draws them.
TEST(raster_bands_waiting, reading_or_grabbing_draws_the_waiting_calls) {
  raster r(W, H);
  r.draw_in_bands(true);
  r.draw(rect(0, 0, W, H));
  EXPECT_EQ(r.pixel(5, 5), 0x802D80u);  // half of the tint (255, 90, 255) over black
  r.draw(clear());
  image shot(4, 4, 1, 0);
  r.grab(shot, 0, 0, 0);
  EXPECT_EQ(shot.frames[0][0], 0xFF000000u);
}

// Frames drawn behind the caller's back: each frame's calls wait for the
// frame before, and reading the pixels gives the bytes of drawing every call
// in turn.
std::vector<std::vector<draw_call>> three_frames() {
  std::vector<std::vector<draw_call>> frames(3);
  for (int i = 0; i < 40; ++i)
    frames[0].push_back(picture(static_cast<float>(i * 7 % W), static_cast<float>(i * 11 % H), 3 + i % 2,
                                static_cast<float>(i * 31), 0.5f + 0.05f * static_cast<float>(i % 20), 1.5f,
                                0.6f));
  frames[1] = {clear(), rect(3, 4, 60, 50), line(0, 0, W, H, true), picture(40, 30, 1, 45, 3, 3)};
  for (int i = 0; i < 30; ++i)
    frames[2].push_back(picture(static_cast<float>(i * 13 % W), static_cast<float>(i * 5 % H), 4,
                                static_cast<float>(i * 17), 2, 2, 0.3f));
  return frames;
}

std::vector<std::uint32_t> noise_then(const std::vector<std::vector<draw_call>>& frames, bool behind) {
  raster r(W, H);
  for (int i = 0; i < W * H; ++i) r.pixels()[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  r.draw_in_bands(behind);
  for (const auto& frame : frames) {
    for (const draw_call& c : frame) r.draw(c);
    if (behind) r.finish_later();
  }
  return {r.pixels(), r.pixels() + W * H};
}

TEST(raster_bands_behind, frames_drawn_behind_the_caller_give_the_bytes_of_one_pass) {
  const auto frames = three_frames();
  const std::vector<std::uint32_t> one_pass = noise_then(frames, false);
  for (int attempt = 0; attempt < 50; ++attempt) ASSERT_EQ(noise_then(frames, true), one_pass);
}

// Reading the pixels between calls, through a const frame or by grabbing,
// draws the calls waiting in bands (the early helper may have drawn some) and
// leaves them known as drawn: the calls after carry on from there, a clear
// and its backdrop split by a read included.
TEST(RasterBandsBehind, reads_between_calls_give_the_bytes_of_one_pass) {
  image back(W, H, 1, 1);
  for (int i = 0; i < W * H; ++i)
    back.frames[0][static_cast<std::size_t>(i)] =
        i % 3 == 0 ? 0 : static_cast<std::uint32_t>(i * 40503u) & 0xFFFFFF;
  back.apply_mask(0);
  draw_call backdrop;
  backdrop.what = draw_call::picture;
  backdrop.img = &back;
  std::vector<std::vector<draw_call>> frames = three_frames();
  for (std::vector<draw_call>& frame : frames) {
    frame.insert(frame.begin(), {clear(), backdrop});
    frame.insert(frame.begin() + 5, {clear(), backdrop});
  }
  for (const int split : {-1, 30}) {
    SCOPED_TRACE(split);
    raster banded(W, H), one_pass(W, H);
    banded.draw_in_bands(true, split);
    const raster& seen = banded;
    int read = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      for (std::size_t i = 0; i < frames[f].size(); ++i) {
        banded.draw(frames[f][i]);
        one_pass.draw(frames[f][i]);
        if (i % 7 == 5) {
          image got(W, H, 1, 0), want(W, H, 1, 0);
          banded.grab(got, 0, 0, 0);
          one_pass.grab(want, 0, 0, 0);
          ASSERT_EQ(got.frames[0], want.frames[0]) << "frame " << f << ", grabbed after call " << i;
        } else if (i % 3 == 0) {
          ++read;
          ASSERT_TRUE(std::equal(seen.pixels(), seen.pixels() + W * H, std::as_const(one_pass).pixels()))
              << "frame " << f << ", read after call " << i;
        }
      }
      banded.finish_later();
    }
    ASSERT_TRUE(std::equal(seen.pixels(), seen.pixels() + W * H, std::as_const(one_pass).pixels()));
    EXPECT_GT(read, 20);
  }
}

// A frame moved, or let go, while it is drawn waits for the drawing first;
// a picture it holds outlives the drawing.
TEST(raster_bands_behind, a_frame_moved_or_let_go_while_drawing_is_drawn_first) {
  const auto frames = three_frames();
  raster one_pass(W, H);
  for (const draw_call& c : frames[0]) one_pass.draw(c);
  for (int attempt = 0; attempt < 20; ++attempt) {
    raster r(W, H);
    r.draw_in_bands(true);
    for (const draw_call& c : frames[0]) r.draw(c);
    auto held = std::make_shared<image>(sprite());
    draw_call c = picture(30, 30, 3, 10, 2, 2);
    c.img = held.get();
    r.draw(c);
    r.keep_until_drawn(held);
    held.reset();
    r.finish_later();
    raster moved = std::move(r);
    one_pass.draw(picture(30, 30, 3, 10, 2, 2));
    ASSERT_TRUE(std::equal(moved.pixels(), moved.pixels() + W * H, one_pass.pixels()));
    one_pass = raster(W, H);
    for (const draw_call& f : frames[0]) one_pass.draw(f);

    raster dropped(W, H);
    dropped.draw_in_bands(true);
    for (const draw_call& f : frames[2]) dropped.draw(f);
    dropped.finish_later();
  }
}

// A frame that starts with a clear and a masked picture over it (the
// backdrop) keeps what it can: the next frame with the same backdrop redraws
// it only where calls drew since, whether the calls wait in a list or are
// drawn as they come. Frame by frame, the bytes must be those of a clear and
// then every call in turn: with the backdrop moved, tinted, changed in its
// pixels, and with the frame written by hand between frames.
TEST(raster_bands_behind, a_kept_backdrop_is_redrawn_wherever_calls_drew_over_it) {
  for (const bool bands : {true, false}) {
    SCOPED_TRACE(bands ? "in a list drawn in bands" : "drawn as they come");
    image back(W - 10, H - 6, 1, 1);
    for (int i = 0; i < back.width * back.height; ++i)
      back.frames[0][static_cast<std::size_t>(i)] =
          i % 7 == 0 ? 0 : static_cast<std::uint32_t>(i * 40503u) & 0xFFFFFF;
    back.apply_mask(0);
    const auto backdrop = [&](float x, float y, int r = 255) {
      draw_call c;
      c.what = draw_call::picture;
      c.img = &back;
      c.x = x;
      c.y = y;
      c.st.r = r;
      return c;
    };
    const std::vector<std::vector<draw_call>> frames = {
        {clear(), backdrop(0, 0), picture(20, 20, 3, 30, 2, 2), line(0, 5, W, 60, true)},
        {clear(), backdrop(0, 0), picture(70, 50, 4, 80, 3, 1)},
        {clear(), backdrop(0, 0)},
        {clear(), backdrop(0, 0), rect(40, 10, 30, 30)},  // the picture's pixels change first
        {clear(), backdrop(1, 0), picture(10, 60, 1, 0, 1, 1)},
        {clear(), backdrop(1, 0, 90)},
        {clear(), backdrop(1, 0, 90), picture(50, 30, 3, 10, 1, 1)},
        {clear(), backdrop(1, 0, 90)},  // the frame is written by hand first
        {picture(5, 5, 4, 0, 2, 2), clear(), backdrop(1, 0, 90)},
        {clear(), backdrop(1, 0, 90), picture(30, 12, 1, 0, 1, 1)},  // a plain picture, kept
        {clear(), backdrop(1, 0, 90)},
        {clear(), picture(8, 8, 1, 0, 1, 1), backdrop(1, 0, 90)},  // no backdrop: a picture first
        {clear(), backdrop(1, 0, 90)},
    };
    // The reference draws every clear on its own: a line wholly off the frame
    // after it keeps the picture after it from being taken for a backdrop.
    raster kept(W, H), reference(W, H);
    kept.draw_in_bands(bands);
    for (std::size_t f = 0; f < frames.size(); ++f) {
      if (f == 3) back.pixels(0)[W + 3] = 0xFF123456u;
      if (f == 7) {
        kept.pixels()[2 * W + 50] = 0x00ABCDEF;
        reference.pixels()[2 * W + 50] = 0x00ABCDEF;
      }
      for (const draw_call& c : frames[f]) {
        kept.draw(c);
        reference.draw(c);
        if (c.what == draw_call::clear) reference.draw(line(-20, -9, -5, -3, true));
      }
      kept.finish_later();
      const raster& seen = kept;
      ASSERT_TRUE(std::equal(seen.pixels(), seen.pixels() + W * H, std::as_const(reference).pixels()))
          << "frame " << f;
    }
  }
}

// Calls made slowly: the helper draws each whole as it comes, catching up
// and waiting for the next (a clear waits for the picture after it, which
// makes it a backdrop's), and the bands draw whatever it has not reached.
TEST(raster_bands_behind, calls_drawn_while_more_come_give_the_bytes_of_one_pass) {
  image back(W, H, 1, 1);
  for (int i = 0; i < W * H; ++i)
    back.frames[0][static_cast<std::size_t>(i)] =
        i % 5 == 0 ? 0 : static_cast<std::uint32_t>(i * 69069u) & 0xFFFFFF;
  back.apply_mask(0);
  draw_call backdrop;
  backdrop.what = draw_call::picture;
  backdrop.img = &back;
  std::vector<draw_call> frame;
  for (int i = 0; i < 7; ++i) {
    const auto k = static_cast<float>(i);
    frame.push_back(picture(10 + 9 * k, 12 + 7 * k, 3 + i % 2, 20 * k, 1.5f, 1.5f, 0.6f));
  }
  frame.push_back(clear());  // the last of the first eight handed over
  frame.push_back(backdrop);
  for (int i = 0; i < 12; ++i) {
    const auto k = static_cast<float>(i);
    frame.push_back(picture(80 - 6 * k, 60 - 4 * k, 3, 7 * k, 2, 1, 0.5f));
  }
  std::vector<draw_call> no_backdrop = frame;  // every call shows in the end
  no_backdrop[7] = picture(30, 30, 4, 45, 2, 2, 0.8f);
  no_backdrop[8] = line(0, 3, W, H - 5, false, 3);
  raster behind(W, H), one_pass(W, H);
  behind.draw_in_bands(true);
  for (int f = 0; f < 4; ++f) {
    const std::vector<draw_call>& calls = f % 2 ? no_backdrop : frame;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      behind.draw(calls[i]);
      one_pass.draw(calls[i]);
      if ((f + i) % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    behind.finish_later();
    const raster& seen = behind;
    ASSERT_TRUE(std::equal(seen.pixels(), seen.pixels() + W * H, std::as_const(one_pass).pixels()))
        << "frame " << f;
  }
}

// The area a frame's calls may touch, counted from the last clear the same
// way whether the calls wait for the bands or are drawn as they come.
TEST(raster_area, counts_the_rectangles_the_calls_reach_since_the_last_clear) {
  struct example {
    const char* what;
    std::vector<draw_call> calls;
    std::uint64_t area;
  };
  const std::uint64_t frame = W * H;
  const std::uint64_t block = 30 * 8;  // a 30 x 8 rectangle on whole 2-column blocks
  const example examples[] = {
      {"nothing drawn yet", {}, 0},
      {"a clear: the whole frame", {clear()}, frame},
      {"a clear and a rectangle", {clear(), rect(10, 20, 30, 8)}, frame + block},
      {"a rectangle off the frame adds nothing", {clear(), rect(10, -40, 30, 8)}, frame},
      {"a clear starts the count again", {rect(10, 20, 30, 8), clear(), rect(10, 20, 30, 8)}, frame + block},
  };
  for (const bool banded : {false, true})
    for (const example& e : examples) {
      raster r(W, H);
      r.draw_in_bands(banded);
      for (const draw_call& c : e.calls) r.draw(c);
      EXPECT_EQ(r.area_since_clear(), e.area) << e.what << (banded ? ", in bands" : "");
    }
  // A picture turned a quarter and doubled counts its 20 x 24 pixels turned,
  // within bounds at most two pixels wider on each side.
  raster r(W, H);
  r.draw(picture(40, 30, 1, 90, 2, 2));
  EXPECT_GE(r.area_since_clear(), 20u * 24u);
  EXPECT_LE(r.area_since_clear(), 24u * 28u);
}

}  // namespace
