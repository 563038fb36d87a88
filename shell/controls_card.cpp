/*
 * Draws a panel listing the controls over the frame and holds back input while it is up. One flag
 * carries the state from call to call: the check for the opening press sets it, and a later press
 * or a restart clears it. The font is loaded at the first drawing and kept.
 */
#include "shell/controls_card.h"

#include "platform/platform.h"
#include "platform/startup.h"
#include "play/media.h"
#include "play/state.h"
#include "shell/screen_text.h"

namespace {

bool shown = false;
Font card_font;

struct card_line {
  const char* control;
  const char* action;
};

const card_line card_lines[] = {
    {"Mouse", "aim; in a menu, point at an item"},
    {"Left button, Left Ctrl", "shoot; the left button chooses"},
    {"Right button, Space", "pause and resume"},
    {"Escape", "pause; in a menu, end the game"},
    {"Up, Down, Return", "walk a menu and choose"},
    {"Gamepad stick, D-pad", "aim; push up or down in a menu"},
    {"Gamepad A / B", "shoot and choose / pause"},
    {"F1, Gamepad Back", "this card"},
    {"F10", "sharp or whole-number scaling"},
    {"F11, Alt+Enter", "full screen or window"},
    {"M", "mute sound and music"},
};

constexpr int mute_key = 'M';  // mutes at once wherever it is pressed, the card included

bool any_press() {
  bool pressed = false;
  for (int vk = 1; vk < 256; ++vk)
    if (vk != mute_key && key_hit(vk)) pressed = true;
  for (int button = 1; button <= 3; ++button)
    if (mouse_hit(button)) pressed = true;
  for (int button = 0; button < 16; ++button)
    if (joy_hit(button)) pressed = true;
  return pressed;
}

void draw_card() {
  draw_state& state = frame_raster().state;
  // A copy, not a reference, taken before the first change so that the last line can restore what
  // the drawing set.
  const draw_state saved = state;
  if (!card_font) card_font = load_image_font("embedded::font.ttf", 15, SMOOTHFONT);
  set_transform(0.0f, 1.0f, 1.0f);
  set_blend(ALPHABLEND);
  set_color(40, 20, 50);
  set_alpha(0.92f);
  draw_rect(60, 60, 520, 380);
  set_alpha(1.0f);
  set_color(gold.r, gold.g, gold.b);
  draw_rect(60, 60, 520, 2);
  draw_rect(60, 438, 520, 2);
  const std::string title = "Controls";
  shadowed_text(title, 322 - text_width(title) / 2, 72, menu_shadow, 320 - text_width(title) / 2, 70, gold);
  set_image_font(card_font);
  // Eleven rows 24 apart run from 112 to 352; one more would lie at 376, still clear of the
  // closing line at 411.
  int y = 112;
  for (const card_line& line : card_lines) {
    shadowed_text(line.control, 91, y + 1, dark, 90, y, gold);
    shadowed_text(line.action, 291, y + 1, dark, 290, y, lilac);
    y += 24;
  }
  const std::string closing = "Any key or click closes this card";
  shadowed_text(closing, 321 - text_width(closing) / 2, 412, dark, 320 - text_width(closing) / 2, 411, lilac);
  set_image_font(main_font);
  state = saved;
}

}  // namespace

bool controls_card_shown() { return shown; }

void controls_card_input() {
  if (!shown) return;
  // Presses are read before the flush, which would discard them. The flush follows even a closing
  // press, so that the click does not also act on the menu beneath.
  if (any_press()) shown = false;
  flush_input();
}

void check_controls_card_inputs(void (*pause_round)()) {
  if (shown || (!key_hit(KEY_F1) && !joy_hit(JOY_BACK))) return;
  // The tally already waits for a click, so it is not paused.
  if (game_mode == MODE_PLAY && play_phase != PHASE_TALLY) pause_round();
  shown = true;
  // Keeps the press that opened the card from being read as the one that closes it.
  flush_input();
}

void draw_controls_card() {
  if (shown) draw_card();
}

void close_controls_card() { shown = false; }
