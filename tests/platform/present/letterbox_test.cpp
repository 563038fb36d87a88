// The frame's place in windows of every shape, and the pointer's way back.
#include "platform/present/letterbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct fit_case {
  int window_w, window_h;
  bool whole;
  letterbox expected;
};

TEST(letterbox_fit, places_the_frame_centred_with_bars) {
  const fit_case cases[] = {
      {640, 480, true, {0, 0, 640, 480}},
      {1920, 1080, true, {320, 60, 1280, 960}},   // whole factor 2 with bars all round
      {1920, 1080, false, {240, 0, 1440, 1080}},  // as large as the aspect allows
      {1024, 768, true, {192, 144, 640, 480}},
      {2560, 1440, true, {320, 0, 1920, 1440}},  // factor 3 just fits the height
      {600, 400, true, {33, 0, 533, 400}},       // smaller than the frame: shrink to fit
  };
  for (const auto& c : cases) {
    const letterbox box = letterbox::fit(c.window_w, c.window_h, 640, 480, c.whole);
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h));
    EXPECT_EQ(box.x, c.expected.x);
    EXPECT_EQ(box.y, c.expected.y);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
  }
}

TEST(letterbox_fit, window_and_game_pixels_map_both_ways) {
  const letterbox box = letterbox::fit(1920, 1080, 640, 480, true);
  int gx = 0, gy = 0;
  box.to_game(320, 60, 640, 480, gx, gy);
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  box.to_game(321, 61, 640, 480, gx, gy);
  EXPECT_EQ(gx, 0);
  box.to_game(322, 62, 640, 480, gx, gy);
  EXPECT_EQ(gx, 1);
  EXPECT_EQ(gy, 1);
  box.to_game(10, 10, 640, 480, gx, gy);  // on the bar: the nearest edge
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 0);
  box.to_game(1919, 1079, 640, 480, gx, gy);
  EXPECT_EQ(gx, 639);
  EXPECT_EQ(gy, 479);
  for (int g : {0, 1, 338, 639}) {
    int wx = 0, wy = 0;
    box.to_window(g, g % 480, 640, 480, wx, wy);
    box.to_game(wx, wy, 640, 480, gx, gy);
    EXPECT_EQ(gx, g);
    EXPECT_EQ(gy, g % 480);
  }
}

}  // namespace
