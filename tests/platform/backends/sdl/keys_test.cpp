// SDL's keys under the Windows virtual-key codes the game reads them by,
// without a window: Escape and Space pause, Left Ctrl fires.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/backends/sdl/keys.h"

namespace {

// A vk of 0 stands for a key that has no code.
struct key_case {
  const char* name;
  SDL_Scancode code;
  int vk;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const key_case& c, std::ostream* os) { *os << c.name; }

class virtual_key_test : public ::testing::TestWithParam<key_case> {};

TEST_P(virtual_key_test, has_its_windows_code) { EXPECT_EQ(virtual_key(GetParam().code), GetParam().vk); }

// Single keys picked from across the keyboard. Both enters give 13, whereas the keypad's period
// gives 0 and not the code of another key.
INSTANTIATE_TEST_SUITE_P(
    keys, virtual_key_test,
    ::testing::Values(
        key_case{"escape", SDL_SCANCODE_ESCAPE, 27}, key_case{"space", SDL_SCANCODE_SPACE, 32},
        key_case{"left_ctrl", SDL_SCANCODE_LCTRL, 162}, key_case{"right_ctrl", SDL_SCANCODE_RCTRL, 163},
        key_case{"left_shift", SDL_SCANCODE_LSHIFT, 160}, key_case{"return", SDL_SCANCODE_RETURN, 13},
        key_case{"keypad_enter_as_return", SDL_SCANCODE_KP_ENTER, 13},
        key_case{"left_arrow", SDL_SCANCODE_LEFT, 37}, key_case{"down_arrow", SDL_SCANCODE_DOWN, 40},
        key_case{"keypad_0", SDL_SCANCODE_KP_0, 96}, key_case{"apostrophe", SDL_SCANCODE_APOSTROPHE, 222},
        key_case{"unknown", SDL_SCANCODE_UNKNOWN, 0}, key_case{"f13_has_none", SDL_SCANCODE_F13, 0},
        key_case{"keypad_period_has_none", SDL_SCANCODE_KP_PERIOD, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// The ranges SDL numbers in another order than the codes.
TEST(virtual_key_ranges, letters_are_their_capitals) {
  for (int i = 0; i < 26; ++i)
    EXPECT_EQ(virtual_key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)), 'A' + i) << char('A' + i);
}

TEST(virtual_key_ranges, digits_are_their_characters_with_0_first_as_in_the_codes) {
  // SDL puts 0 after 9; the codes put it before 1.
  EXPECT_EQ(virtual_key(SDL_SCANCODE_0), '0');
  // Covers 1 to 9, the last being SDL_SCANCODE_1 + 8 against '9'; 0 is checked apart because it
  // breaks the run.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(virtual_key(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)), '1' + i) << 1 + i;
}

TEST(virtual_key_ranges, function_keys_run_from_112) {
  // Stops at F12, which is 112 + 11 = 123; F13 is expected to give 0 in the table above.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(virtual_key(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)), 112 + i) << "F" << 1 + i;
}

TEST(virtual_key_ranges, keypad_digits_run_from_96) {
  // Starts at keypad 1 with 97, since SDL places keypad 0 after 9; its 96 is checked in the table.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(virtual_key(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i)), 97 + i) << "keypad " << 1 + i;
}

TEST(virtual_key_ranges, no_two_keys_share_a_code_but_the_two_enters) {
  // Holds the scancode that first gave each code. 0 can mean "free" because the loop starts after
  // SDL_SCANCODE_UNKNOWN, which is 0.
  int owner[256] = {};
  for (int code = SDL_SCANCODE_UNKNOWN + 1; code < SDL_NUM_SCANCODES; ++code) {
    const int vk = virtual_key(static_cast<SDL_Scancode>(code));
    // Both bounds are asserted, not just expected, because vk indexes owner next.
    ASSERT_GE(vk, 0);
    ASSERT_LT(vk, 256);
    // Many keys may share 0, having no code, and 13 belongs to both enters, so neither is checked
    // for an owner.
    if (vk == 0 || vk == 13) continue;
    EXPECT_EQ(owner[vk], 0) << "code " << vk << " for scancodes " << owner[vk] << " and " << code;
    owner[vk] = code;
  }
}

}  // namespace
