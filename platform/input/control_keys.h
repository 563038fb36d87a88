// The keys and gamepad buttons the player chose for the game's actions. Keys
// are Windows virtual-key codes, buttons the game's joystick numbers (A 0,
// B 1, X 2, Y 3, Back 15). A backend turns what was pressed into what the
// game reads, so the game and its recordings know only the actions' own keys.
#pragma once

struct control_keys {
  int fire = 162;  // Left Ctrl
  int pause = 32;  // Space
  int mute = 'M';
  int full_screen = 122;    // F11
  int scaling = 121;        // F10
  int controls_card = 112;  // F1
  int pad_fire = 0;
  int pad_pause = 1;
  int pad_controls_card = 15;

  bool operator==(const control_keys&) const = default;
};

// The key the game reads for vk: its action's own key when vk is bound to
// one, -1 when vk is an action's own key bound elsewhere, else vk itself.
int game_key(const control_keys& keys, int vk);
// The same for a gamepad button.
int game_button(const control_keys& keys, int button);
