// The window's own icon, carried inside the program, so that a window
// manager shows the queen bee and not a generic picture.
#pragma once

#include <SDL.h>

void give_window_its_icon(SDL_Window* window);
