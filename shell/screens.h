// Everything drawn outside the play field's actors: the splash, the backdrop,
// the menus, the dying sequence, the game-over screen and the status bar.
#pragma once

#include <string>

// Where the title and pause menus put the pointer: on "Start Game".
constexpr int MENU_POINTER_X = 338;
constexpr int MENU_POINTER_Y = 305;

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

// A label and its number as the status bar shows them: "Score 05", "Score 123".
std::string hud_field(const std::string& label, int number);
