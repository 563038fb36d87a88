/*
 * Draws shadowed text in two passes and drops pending key, mouse and joystick input in one call.
 */
#include "shell/screen_text.h"

#include "platform/platform.h"

void shadowed_text(const std::string& text, int shadow_x, int shadow_y, rgb shadow, int face_x, int face_y,
                   rgb face) {
  // The shadow goes first so that the face covers it where they overlap.
  set_color(shadow.r, shadow.g, shadow.b);
  draw_text(text, static_cast<float>(shadow_x), static_cast<float>(shadow_y));
  set_color(face.r, face.g, face.b);
  draw_text(text, static_cast<float>(face_x), static_cast<float>(face_y));
}

void flush_input() {
  flush_keys();
  flush_mouse();
  flush_joy();
}
