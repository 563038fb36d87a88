/*
 * Scatters stars over the screen and lets each fall at its own speed, sending it back to the top
 * instead of removing it.
 */
#include "play/star.h"

#include <memory>

#include "play/media.h"
#include "play/state.h"

void star_tag::create_all(int n) {
  for (int i = 0; i < n; ++i) {
    star_tag& s = star_list.add(std::make_unique<star_tag>());
    s.x = static_cast<float>(rnd(0, 640));
    s.y = static_cast<float>(rnd(0, 480));
    s.rotation = static_cast<int>(rnd(0, 360));
    const int k = static_cast<int>(rnd(1, 4));  // 1, 2 or 3: bigger stars fall faster
    s.speed = static_cast<float>(k);
    s.scale = 0.1f * static_cast<float>(k);
  }
}

void star_tag::erase_all() { star_list.clear(); }

void star_tag::update_all() {
  star_list.walk([](star_tag& s) { s.update(); });
}

void star_tag::update() {
  set_blend(LIGHTBLEND);
  set_color(255, 255, 255);
  set_transform(static_cast<float>(rotation), scale, scale);
  draw_image(img_star, x, y);
  set_transform(0.0f, 1.0f, 1.0f);

  rotation = (rotation + 5) % 360;  // one turn is all the picture needs
  y += speed;
  // The largest star is 40 * 0.3 = 12 pixels wide, so at 20 pixels beyond either edge the jump to
  // a new column is out of sight.
  if (y > 500.0f) {
    y = -20.0f;
    x = static_cast<float>(rnd(0, 640));
  }
}
