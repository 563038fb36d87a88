// What the screens share: the shadowed text and its colours, and clearing
// pending presses when a screen changes.
#pragma once

#include <string>

struct rgb {
  int r, g, b;
};

constexpr rgb menu_shadow{100, 10, 20};
constexpr rgb gold{250, 200, 30};
constexpr rgb lilac{160, 160, 250};
constexpr rgb dark{20, 10, 20};

// A text with its dark shadow: the shadow at (shadow_x, shadow_y) in one
// colour, then the face at (face_x, face_y) in another.
void shadowed_text(const std::string& text, int shadow_x, int shadow_y, rgb shadow, int face_x, int face_y,
                   rgb face);
void flush_input();
