/*
 * Translates a pressed key or button from the player's binding to the game's own code. Both
 * functions pair each bound code with the default from a fresh control_keys and share one lookup.
 */
#include "platform/input/control_keys.h"

#include <array>
#include <utility>

namespace {

template <std::size_t N>
int translated(const std::array<std::pair<int, int>, N>& bound_and_own, int pressed) {
  // Bindings are tried before own codes so that swaps work: with fire on 32 and pause on 162,
  // pressing 32 gives 162, not -1.
  for (const auto& [bound, own] : bound_and_own)
    if (pressed == bound) return own;
  for (const auto& [bound, own] : bound_and_own)
    if (pressed == own) return -1;
  return pressed;
}

}  // namespace

int game_key(const control_keys& keys, int vk) {
  const control_keys own;
  return translated(
      std::array{std::pair{keys.fire, own.fire}, std::pair{keys.pause, own.pause},
                 std::pair{keys.mute, own.mute}, std::pair{keys.full_screen, own.full_screen},
                 std::pair{keys.scaling, own.scaling}, std::pair{keys.controls_card, own.controls_card}},
      vk);
}

int game_button(const control_keys& keys, int button) {
  const control_keys own;
  return translated(
      std::array{std::pair{keys.pad_fire, own.pad_fire}, std::pair{keys.pad_pause, own.pad_pause},
                 std::pair{keys.pad_controls_card, own.pad_controls_card}},
      button);
}
