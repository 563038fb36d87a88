// Everything drawn outside the play field's actors: the splash, the backdrop,
// the menus, the dying sequence, the game-over screen and the status bar.
#pragma once

#include <string>

// Where the title and pause menus put the pointer: on "Start Game".
constexpr int MENU_POINTER_X = 338;
constexpr int MENU_POINTER_Y = 305;

// Where the mark that the sound is muted is drawn: over the right-hand
// honeycomb, clear of the play field and the status bar.
constexpr int MUTE_MARK_X = 602, MUTE_MARK_Y = 178, MUTE_MARK_WIDTH = 30, MUTE_MARK_HEIGHT = 22;

void logo_splash(int y_offset);
void draw_backdrop(bool with_honeycomb);
void menu_update();
// True while the gamepad push that stepped the menu's arrow is held: the
// arrow stays on its item instead of drifting with the push.
bool stick_holds_menu_arrow();
void pause_update();
void dying_update();
void game_over_update();
void draw_hud();
// The crossed speaker in a corner, while the sound is muted.
void draw_mute_mark();

// A label and its number as the status bar shows them: "Score 05", "Score 123".
std::string hud_field(const std::string& label, int number);
