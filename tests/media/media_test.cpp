// The committed pictures and sounds: sizes, formats, the sprite sheet's
// rectangles and black borders, levels and seamless loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/decode_ogg.h"
#include "platform/images/decode_png.h"
#include "play/sprite_sheet.h"

namespace {

// A file that can't be opened gives an empty vector, not an error, so the callers' size or decode
// assertions are what report it.
std::vector<std::uint8_t> read_source_file(const std::string& relative) {
  std::ifstream in(std::string(GLYPHFALL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its integers most significant byte first: 00 00 02 80 gives 640. Each byte is widened
// before its shift, since a plain byte would be promoted to a signed int that a shift by 24 can
// overflow. The caller must know that at + 3 lies inside the data.
std::uint32_t big_endian_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

// The top byte is masked off, so 0xFF000000 and 0x00000000 both count as black.
bool is_black(std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0; }

struct picture_case {
  const char* file;
  int width, height;
};

const picture_case pictures[] = {
    {"media/backdrop.png", 640, 480},
    {"media/sprites.png", SHEET_WIDTH, SHEET_HEIGHT},
    {"media/title.png", 399, 188},
    {"media/logo.png", 420, 236},
};

TEST(media_pictures, every_picture_is_8_bit_rgb_without_alpha_at_its_size) {
  for (const auto& c : pictures) {
    SCOPED_TRACE(c.file);
    const auto bytes = read_source_file(c.file);
    // The fixed offsets below rely on this. The signature takes 8 bytes and the IHDR chunk 25
    // (length 4, type 4, data 13, checksum 4), which makes 33, and a real picture has more after
    // them.
    ASSERT_GT(bytes.size(), 33u);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
    // The chunk's type follows the 8 signature bytes and a 4-byte length, so it sits at 12 to 15.
    // Its data starts at 16: width, height, then one byte each for bit depth and colour type.
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(big_endian_u32(bytes, 16), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(big_endian_u32(bytes, 20), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type: RGB, no alpha, no palette";

    // The header only claims a size; decoding shows that the pixel data really yields it.
    const auto img = decode_png(bytes, 0);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, c.width);
    EXPECT_EQ(img->height, c.height);
  }
}

// The rectangles the game grabs from the sprite sheet, one a frame: (x, y, w, h).
struct rect {
  const char* name;
  int x, y, w, h;
};

std::vector<rect> sheet_rectangles() {
  std::vector<rect> r;
  // Each table row becomes one rectangle a frame, moved right by the row's step while y stays put:
  // x 10, step 50 and 3 frames give rectangles at 10, 60 and 110.
  for (const sheet_rect& s : sprite_sheet)
    for (int i = 0; i < s.frames; ++i) r.push_back({s.name, s.x + s.step * i, s.y, s.width, s.height});
  return r;
}

TEST(media_sprite_sheet_table, every_frame_lies_inside_the_sheet_and_apart_from_the_others) {
  const auto rects = sheet_rectangles();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const rect& a = rects[i];
    SCOPED_TRACE(std::string(a.name) + " at " + std::to_string(a.x) + "," + std::to_string(a.y));
    EXPECT_GE(a.x, 0);
    EXPECT_GE(a.y, 0);
    EXPECT_LE(a.x + a.w, SHEET_WIDTH);
    EXPECT_LE(a.y + a.h, SHEET_HEIGHT);
    // Starting at i + 1 compares each pair once and never a rectangle with itself.
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const rect& b = rects[j];
      // The edges are half-open, so rectangles may touch: with a at x 0, 50 wide, and b at x 50,
      // the test 50 < 0 + 50 is false and they don't overlap.
      const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << "overlaps " << b.name << " at " << b.x << "," << b.y;
    }
  }
}

class media_sprite_sheet_test : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so at() and drawn_in() can use the
  // sheet without checking the pointer or its size.
  void SetUp() override {
    sheet = decode_png(read_source_file("media/sprites.png"), 0);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->width, SHEET_WIDTH);
    ASSERT_EQ(sheet->height, SHEET_HEIGHT);
  }
  // Pixels lie row after row with no padding, and nothing checks the bounds: an x past the width
  // would read from the next row.
  std::uint32_t at(int x, int y) const { return sheet->pixels(0)[y * sheet->width + x]; }
  int drawn_in(const rect& r) const {
    int count = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) count += !is_black(at(x, y));
    return count;
  }
  std::shared_ptr<image> sheet;
};

// The threshold is a sixteenth of the frame's area; a frame of 48 by 48 would need 144 drawn
// pixels.
TEST_F(media_sprite_sheet_test, every_rectangle_holds_a_picture) {
  for (const auto& r : sheet_rectangles()) {
    SCOPED_TRACE(std::string(r.name) + " at " + std::to_string(r.x) + "," + std::to_string(r.y));
    // A real picture, not a stray pixel or two: even the arrow, which keeps
    // to the upper left quarter of its frame, covers more than this.
    EXPECT_GE(drawn_in(r), r.w * r.h / 16);
  }
}

TEST_F(media_sprite_sheet_test, border_lines_and_the_space_between_rectangles_are_pure_black) {
  const auto rects = sheet_rectangles();
  int stray = 0;
  for (int y = 0; y < sheet->height; ++y) {
    for (int x = 0; x < sheet->width; ++x) {
      const bool inside = std::any_of(rects.begin(), rects.end(), [&](const rect& r) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      });
      if (!inside && !is_black(at(x, y))) {
        // Every stray pixel is counted but only the first five are reported, as a shifted picture
        // could otherwise print thousands of failures. The total is checked after the loops.
        if (++stray <= 5) ADD_FAILURE() << "drawn pixel outside every rectangle at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(stray, 0);
}

TEST_F(media_sprite_sheet_test, the_arrow_pointer_has_its_tip_on_the_frame_top_left_pixel) {
  // Frame 9 is drawn centred on the pointer, its tip 24 pixels left of and
  // 25 above it: the tip is pixel (0, 0), the first drawn in reading order,
  // and the arrow keeps to the frame's upper left quarter.
  const sheet_rect& small = sprite_sheet[SHEET_SMALL_SPRITES];
  // Frames count from 0, so this is the tenth, nine steps right of the row's first.
  const int fx = small.x + small.step * 9, fy = small.y;
  EXPECT_FALSE(is_black(at(fx, fy)));
  for (int x = 1; x < small.width; ++x) EXPECT_TRUE(is_black(at(fx + x, fy))) << x << ",0";
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      // This leaves the arrow columns 0 to 23 and rows 0 to 24 of its frame.
      if (x >= 24 || y >= 25) {
        EXPECT_TRUE(is_black(at(fx + x, fy + y))) << x << "," << y;
      }
    }
  }
}

TEST(media_pictures, the_backdrop_has_no_pure_black_pixel) {
  const auto img = decode_png(read_source_file("media/backdrop.png"), 0);
  ASSERT_TRUE(img);
  const auto& px = img->frames[0];
  EXPECT_EQ(std::count_if(px.begin(), px.end(), is_black), 0);
}

// The fields also choose the tests: a max_seconds of 3.0 or less marks an effect, checked for
// clicks and cuts, and loops marks a track whose seam is checked. A long sound that doesn't loop,
// such as attack, gets only the length and level test.
struct sound_case {
  const char* name;
  double min_seconds, max_seconds;
  bool loops;
};

const sound_case sounds[] = {
    {"shoot", 0.05, 1.5, false},   {"beehit", 0.05, 1.5, false},  {"rocket", 0.05, 1.5, false},
    {"good", 0.05, 1.5, false},    {"wrong", 0.05, 1.5, false},   {"flyout", 0.05, 1.5, false},
    {"dive", 0.05, 3.0, false},    {"explode", 0.05, 3.0, false}, {"menu", 0.05, 1.5, false},
    {"guessit", 30.0, 90.0, true}, {"attack", 36.0, 45.0, false}, {"destroy", 30.0, 90.0, true},
    {"thebees", 30.0, 90.0, true},
};

constexpr int minus_1_dbfs = 29205;  // 32768 * 10^(-1/20)

// Both from and count are in samples, not frames, so a stretch of stereo needs twice its frames.
// The range must lie inside s and count must not be 0. The squares are summed as doubles because
// an int would overflow at the third full-scale one.
double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(count));
}

TEST(media_sounds, each_sound_decodes_at_44100_stereo_within_its_length_and_level) {
  for (const auto& c : sounds) {
    SCOPED_TRACE(c.name);
    const auto audio = decode_ogg(read_source_file(std::string("data/") + c.name + ".ogg"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->rate, 44100);
    // Fatal, because the length below divides by two channels: 88200 samples at 44100 Hz are one
    // second.
    ASSERT_EQ(audio->channels, 2);
    const double seconds = double(audio->samples.size()) / 2 / audio->rate;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);
    int peak = 0;
    // Widened to int, the lowest sample, -32768, has the absolute value 32768 and so counts as too
    // loud.
    for (const auto v : audio->samples) peak = std::max(peak, std::abs(int{v}));
    EXPECT_LE(peak, minus_1_dbfs) << "louder than -1 dBFS, or clipped";
    EXPECT_GT(peak, 3000) << "all but silent";
  }
}

TEST(media_sounds, effects_start_and_end_without_a_click) {
  for (const auto& c : sounds) {
    if (c.max_seconds > 3.0) continue;
    SCOPED_TRACE(c.name);
    const auto audio = decode_ogg(read_source_file(std::string("data/") + c.name + ".ogg"));
    ASSERT_TRUE(audio);
    const auto& s = audio->samples;
    // Two whole frames at least, so that the first and last are different ones and size() - 2
    // can't wrap below zero.
    ASSERT_GE(s.size(), 4u);
    for (int ch = 0; ch < 2; ++ch) {
      EXPECT_LE(std::abs(int{s[ch]}), 655) << "first sample, channel " << ch;
      // The last frame begins two samples before the end, and ch picks its side. The limit of 655
      // is about 2% of full scale.
      EXPECT_LE(std::abs(int{s[s.size() - 2 + ch]}), 655) << "last sample, channel " << ch;
    }
  }
}

// A sound cut off mid-note clicks: a millisecond loud enough to hear (above
// about -30 dBFS) followed at once by a near-silent one (below about -47 dBFS).
// Every note must fade out instead.
TEST(media_sounds, effects_never_fall_silent_in_one_step) {
  constexpr std::size_t ms = 44;  // one millisecond of frames at 44100 Hz
  for (const auto& c : sounds) {
    if (c.max_seconds > 3.0) continue;
    SCOPED_TRACE(c.name);
    const auto audio = decode_ogg(read_source_file(std::string("data/") + c.name + ".ogg"));
    ASSERT_TRUE(audio);
    const auto& s = audio->samples;
    // Positions are in samples: each window is 88 of them, 44 frames, and the step is 22, 11
    // frames, so a window always begins on a left sample. The first position leaves room for the
    // window before it and the condition keeps the one after it inside. The overlapping steps
    // bring the border between the windows close to a cut wherever it falls.
    for (std::size_t at = 2 * ms; at + 2 * ms <= s.size(); at += 2 * (ms / 4)) {  // quarter-ms steps
      const double before = rms(s, at - 2 * ms, 2 * ms), after = rms(s, at, 2 * ms);
      // Half of at is the frame, and 44.1 frames make a millisecond: at 8820 is frame 4410, or 100
      // ms.
      ASSERT_FALSE(before > 1000.0 && after < 150.0) << "cut from rms " << before << " to " << after << " at "
                                                     << static_cast<double>(at / 2) / 44.1 << " ms";
    }
  }
}

TEST(media_sounds, looping_tracks_run_from_their_end_into_their_start_without_a_jump) {
  for (const auto& c : sounds) {
    if (!c.loops) continue;
    SCOPED_TRACE(c.name);
    const auto audio = decode_ogg(read_source_file(std::string("data/") + c.name + ".ogg"));
    ASSERT_TRUE(audio);
    const auto& s = audio->samples;
    const std::size_t frames = s.size() / 2, window = 2048;
    // Keeps frames - window from wrapping below zero, and guarantees that the tenth of a second
    // measured at each end, 4410 frames, is there to read.
    ASSERT_GT(frames, 4 * window);
    // No silent gap on either side of the seam.
    EXPECT_GT(rms(s, 0, 2 * 4410), 300.0);
    EXPECT_GT(rms(s, s.size() - 2 * 4410, 2 * 4410), 300.0);
    for (int ch = 0; ch < 2; ++ch) {
      // The step across the seam is no bigger than the steps around it.
      auto sample = [&](std::size_t frame) { return int{s[2 * (frame % frames) + ch]}; };
      // The walk covers the last 2048 frames and the first 2048, as sample() wraps past the end.
      // It leaves out the step from the last frame to the first, which is the seam itself: counted
      // in, it could never be larger than the largest and the check could not fail.
      int largest_nearby = 0;
      for (std::size_t f = frames - window; f < frames + window; ++f)
        if (f != frames - 1) largest_nearby = std::max(largest_nearby, std::abs(sample(f + 1) - sample(f)));
      const int seam = std::abs(sample(0) - sample(frames - 1));
      EXPECT_LE(seam, largest_nearby) << "channel " << ch;
    }
  }
}

}  // namespace
