#include "platform/pictures_ahead.h"

#include <gtest/gtest.h>

#include "platform/decode_png.h"
#include "platform/platform.h"

namespace {

std::shared_ptr<image> decoded_now(const std::string& name, int flags) {
  return decode_png(embedded_file(name), flags);
}

void expect_same_picture(const image& got, const image& want) {
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_EQ(got.flags, want.flags);
  EXPECT_EQ(got.frames, want.frames);
}

// Each carried picture, taken masked or plain, is what decoding it then
// would give; each is handed over once, so a second load decodes its own.
TEST(PicturesAhead, give_each_carried_picture_once_as_decoding_it_would) {
  decode_pictures_ahead();
  decode_pictures_ahead();  // a second start changes nothing
  int taken = 0;
  for (const std::string& name : embedded_file_names()) {
    if (!name.ends_with(".png")) {
      EXPECT_EQ(take_picture_decoded_ahead(name, 0), nullptr) << name;
      continue;
    }
    const int flags = taken % 2 == 0 ? 9 : 0;
    const auto ahead = take_picture_decoded_ahead(name, flags);
    ASSERT_TRUE(ahead) << name;
    expect_same_picture(*ahead, *decoded_now(name, flags));
    EXPECT_EQ(take_picture_decoded_ahead(name, flags), nullptr) << name;
    ++taken;
  }
  EXPECT_GE(taken, 4);
  EXPECT_EQ(take_picture_decoded_ahead("no-such-picture.png", 0), nullptr);
}

TEST(PicturesAhead, loading_a_carried_picture_twice_gives_two_pictures) {
  decode_pictures_ahead();
  const Image first = load_image("embedded::logo.png", 9);
  const Image second = load_image("embedded::logo.png", 9);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  expect_same_picture(*first, *second);
  expect_same_picture(*first, *decoded_now("logo.png", 9));
}

}  // namespace
