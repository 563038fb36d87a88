/*
 * Checks that encode_png and the two decoders agree with each other and with fixed PNG files held
 * in the source. The round trip goes through a temporary file: encode_png writes it, read_bytes
 * loads it, and decode_png or decode_png_argb works on the bytes in memory. Damaged copies of a
 * good file must give the decoders' empty answers. The parameterised cases need no disk, while the
 * last tests read the project's own pictures below GLYPHFALL_SOURCE_DIR and so depend on that
 * folder being there at run time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/images/decode_png.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a missing picture shows up
// later as a failed decode in the test that asked for it.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  // Binary mode matters: the PNG signature holds a CR LF pair, which text mode would alter on
  // platforms that translate line ends.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a temporary file of its own and deletes it afterwards. The tests do the writing,
// so the file exists only once encode_png has succeeded.
class png_file_test : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early, and removing a file that was never made is
  // no error.
  void TearDown() override { std::filesystem::remove(path); }
  // The test's name in the file name keeps tests that run at the same time in separate processes
  // off each other's file. GoogleTest builds the fixture while its test is current, so
  // current_test_info() is not null here.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("glyphfall_png_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
};

// Written pixels carry zero in their top byte, and the plain decoding must return them with 0xFF
// there: 0x123456 comes back as 0xFF123456.
TEST_F(png_file_test, a_written_picture_reads_back_pixel_for_pixel) {
  // Fifteen pixels, read as three rows of five. Pure black stands at 0 and 12, and the nearly
  // black 0x000001 at 7, so the masked reading below has to tell the two apart.
  const std::vector<std::uint32_t> pixels = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x010203,
                                             0xFFFFFF, 0x808080, 0x000001, 0x123456, 0xFEDCBA,
                                             0x00000F, 0x7F7F00, 0x000000, 0xA0B0C0, 0x0F0F0F};
  // Width comes before height; the unequal sides make a mix-up of the two visible.
  ASSERT_TRUE(encode_png(path.string(), pixels.data(), 5, 3));
  const std::vector<std::uint8_t> bytes = read_bytes(path);

  const auto plain = decode_png(bytes, 0);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width, 5);
  EXPECT_EQ(plain->height, 3);
  // Must hold before frames[0] is indexed below, hence ASSERT.
  ASSERT_EQ(plain->frames.size(), 1u);
  EXPECT_EQ(plain->handle_x, 0.0f);
  EXPECT_EQ(plain->handle_y, 0.0f);
  for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(plain->frames[0][i], pixels[i] | 0xFF000000) << i;

  // The same bytes read with 9 as the second argument, which comes back unchanged in flags and
  // this time makes black see-through.
  const auto masked = decode_png(bytes, 9);
  ASSERT_TRUE(masked);
  EXPECT_EQ(masked->flags, 9);
  // Only exact black turns into 0, alpha included; 0x000001 stays opaque as 0xFF000001.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    EXPECT_EQ(masked->frames[0][i], pixels[i] ? pixels[i] | 0xFF000000 : 0u) << i;
}

// Each kind of damage must give a null picture from decode_png, and an empty vector with both
// sizes zero from decode_png_argb.
TEST_F(png_file_test, unreadable_bytes_give_no_picture) {
  const std::vector<std::uint32_t> pixels(64 * 64, 0x336699);
  ASSERT_TRUE(encode_png(path.string(), pixels.data(), 64, 64));
  const std::vector<std::uint8_t> good = read_bytes(path);
  // Shows that the undamaged file decodes, so the refusals below come from the damage alone.
  ASSERT_TRUE(decode_png(good, 0));

  EXPECT_EQ(decode_png({}, 0), nullptr);
  EXPECT_EQ(decode_png(std::vector<std::uint8_t>(300, 0x42), 0), nullptr);
  // The cuts fall at telling places: 4 is inside the 8-byte signature, 8 right after it, 20 inside
  // the header chunk and 33 at its end (8 + 4 length + 4 type + 13 data + 4 checksum). The last
  // one drops the 12-byte end chunk and one more byte, so the checksum before it is incomplete.
  for (const std::size_t keep : {std::size_t{4}, std::size_t{8}, std::size_t{20}, std::size_t{33},
                                 good.size() / 2, good.size() - 13}) {
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(keep));
    EXPECT_EQ(decode_png(truncated, 0), nullptr) << "kept " << keep;
  }
  std::vector<std::uint8_t> scrambled = good;
  // The first 33 bytes, signature and header, stay whole, so the size can still be read and the
  // fault lies in what follows. Byte 40 is the last letter of the next chunk's type; the closing
  // 12 bytes are left alone too.
  for (std::size_t i = 40; i < scrambled.size() - 12; ++i) scrambled[i] ^= 0xA5;
  EXPECT_EQ(decode_png(scrambled, 0), nullptr);

  // Neither size starts at 0, so a decoder that left them untouched on failure would be noticed.
  int width = -1, height = -1;
  // The decode call has to stand first: && works from left to right, so the sizes are compared
  // only after the call has set them.
  const auto none = [&](const std::vector<std::uint8_t>& bytes) {
    return decode_png_argb(bytes, width, height).empty() && width == 0 && height == 0;
  };
  // Also proves that the helper can say no. The calls after it share width and height, so they
  // must reset whatever this good picture left there.
  EXPECT_FALSE(none(good));
  EXPECT_TRUE(none({}));
  EXPECT_TRUE(none(std::vector<std::uint8_t>(300, 0x42)));
  EXPECT_TRUE(
      none(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))));
  EXPECT_TRUE(none(scrambled));
}

// The folder does not exist and encode_png is expected to report that by returning false, not by
// creating the folder or throwing.
TEST(png_write, fails_where_no_file_can_be_made) {
  const std::uint32_t pixel = 0x123456;
  EXPECT_FALSE(encode_png("/nonexistent_folder_for_glyphfall/x.png", &pixel, 1, 1));
}

// One complete PNG file with the two readings expected of it. Both lists run pixel by pixel and
// have the same length.
struct colour_type_case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  frame_pixels expected;            // unmasked
  std::vector<std::uint32_t> argb;  // with the alpha kept
};

// GoogleTest finds this by argument-dependent lookup and prints the short name in messages instead
// of dumping the struct's raw bytes.
void PrintTo(const colour_type_case& c, std::ostream* os) { *os << c.name; }

// Holds nothing of its own; it lets both TEST_P bodies below run over the same list of cases.
class png_colour_types_test : public ::testing::TestWithParam<colour_type_case> {};

// Comparing whole vectors checks the pixel count along with the colours.
TEST_P(png_colour_types_test, every_kind_reads_as_opaque_rgb) {
  const auto img = decode_png(GetParam().bytes, 0);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->frames[0], GetParam().expected);
}

// The height check is needed beside the product: sizes left at -1 and -1 would multiply to 1,
// which is the right count for the one-pixel case.
TEST_P(png_colour_types_test, every_kind_reads_with_its_alpha_kept) {
  int width = -1, height = -1;
  EXPECT_EQ(decode_png_argb(GetParam().bytes, width, height), GetParam().argb);
  EXPECT_EQ(width * height, static_cast<int>(GetParam().argb.size()));
  EXPECT_EQ(height, 1);
}

// The two expected lists differ only where the file has transparency: red with alpha 0 reads as
// 0xFFFF0000 plainly and 0x00FF0000 with alpha kept. Gray spreads to all three channels, so 200
// gives 0xC8C8C8, and a 1-bit gray of 1 widens to 0xFF. The lambda's names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    kinds, png_colour_types_test,
    ::testing::Values(
        colour_type_case{"gray8",  // pixels 0 and 200
                         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                          0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
                          0x00, 0xd1, 0x49, 0x20, 0x56, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
                          0x9c, 0x63, 0x60, 0x38, 0x01, 0x00, 0x00, 0xcb, 0x00, 0xc9, 0x69, 0xc8, 0xc3, 0x6c,
                          0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                         {0xFF000000, 0xFFC8C8C8},
                         {0xFF000000, 0xFFC8C8C8}},
        colour_type_case{
            "palette_with_transparency",  // (10,20,30) fully transparent, then black
            {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
             0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
             0xfc, 0x8f, 0xb8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0x0a, 0x14, 0x1e, 0x00,
             0x00, 0x00, 0x21, 0x5a, 0x8b, 0x47, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0x00,
             0xff, 0x5b, 0x91, 0x22, 0xb5, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c,
             0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0xbf, 0x7a, 0x3f, 0x4a, 0x00, 0x00,
             0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
            {0xFF0A141E, 0xFF000000},
            {0x000A141E, 0xFF000000}},
        colour_type_case{"rgba",  // red with alpha 0, black with alpha 255
                         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                          0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                          0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                          0x9c, 0x63, 0xf8, 0xcf, 0x00, 0x06, 0xff, 0x01, 0x09, 0x00, 0x01, 0xff, 0x95, 0x63,
                          0xf8, 0x43, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                         {0xFFFF0000, 0xFF000000},
                         {0x00FF0000, 0xFF000000}},
        colour_type_case{
            "rgb16",  // 0x1234 0x5678 0x9abc keeps the high bytes
            {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
             0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x00, 0xc0,
             0xe7, 0x8f, 0x9d, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x10,
             0x32, 0x09, 0xab, 0x98, 0xb5, 0x07, 0x00, 0x06, 0x27, 0x02, 0x6b, 0x0e, 0xde, 0xd5, 0x7a,
             0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
            {0xFF12569A},
            {0xFF12569A}},
        colour_type_case{"gray1",  // bits 1 0 1
                         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                          0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,
                          0x00, 0x33, 0x9b, 0x29, 0x19, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
                          0x9c, 0x63, 0x58, 0x00, 0x00, 0x00, 0xa2, 0x00, 0xa1, 0xdc, 0x8d, 0xb1, 0xcc, 0x00,
                          0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
                         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
                         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}}),
    [](const auto& test) { return std::string(test.param.name); });

// The window's icons: clear around the honeycomb cell, opaque inside it,
// with the colours the plain decoding gives.
TEST(png_media, the_window_icons_keep_their_clear_corners) {
  for (const int size : {32, 64, 128}) {
    const auto bytes = read_bytes(std::string(GLYPHFALL_SOURCE_DIR) + "/desktop/icons/glyphfall-" +
                                  std::to_string(size) + ".png");
    int width = 0, height = 0;
    const std::vector<std::uint32_t> argb = decode_png_argb(bytes, width, height);
    const auto plain = decode_png(bytes, 0);
    ASSERT_TRUE(plain) << size;
    // Guards the indexing below: front() and the middle pixel need a full-sized picture.
    ASSERT_EQ(argb.size(), static_cast<std::size_t>(size * size)) << size;
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    EXPECT_EQ(argb.front() >> 24, 0u) << size;
    // Row size/2, column size/2: for 32 that is 16 * 32 + 16 = 528.
    const std::size_t middle = static_cast<std::size_t>(size / 2 * size + size / 2);
    EXPECT_EQ(argb[middle] >> 24, 0xFFu) << size;
    for (std::size_t i = 0; i < argb.size(); ++i)
      if (argb[i] >> 24 == 0xFF) {
        // Only fully opaque pixels can be compared, because the plain decoding forces alpha to
        // 0xFF and would differ wherever the icon is clear. ASSERT stops at the first mismatch
        // instead of reporting thousands.
        ASSERT_EQ(argb[i], plain->frames[0][i]) << size << " pixel " << i;
      }
  }
}

// Checks no more than that each picture decodes with 9 and has a size; its contents may change
// freely. The first one that fails ends the test, so the names after it go untried.
TEST(png_media, the_game_pictures_decode) {
  for (const char* name : {"backdrop.png", "sprites.png", "title.png", "logo.png"}) {
    const auto img = decode_png(read_bytes(std::string(GLYPHFALL_SOURCE_DIR) + "/media/" + name), 9);
    ASSERT_TRUE(img) << name;
    EXPECT_GT(img->width, 0) << name;
    EXPECT_GT(img->height, 0) << name;
  }
}

}  // namespace
