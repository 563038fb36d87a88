// Windows virtual-key codes for SDL's keys: the game names its keys so.
#pragma once

#include <SDL.h>

int virtual_key(SDL_Scancode code);
