/*
 * Shows a shot as a fading beam whose lower end climbs towards the aimed point. Each update draws
 * before it ages the beam, so a new one is seen once at full strength.
 */
#include "play/laser.h"

#include <memory>

#include "play/media.h"
#include "play/state.h"

void laser_tag::create_it(float x, float ey) {
  laser_tag& l = laser_list.add(std::make_unique<laser_tag>());
  l.x = x;
  l.ey = ey;
  l.sy = 412.0f;
  l.alpha = 1.0f;
}

void laser_tag::erase_all() { laser_list.clear(); }

void laser_tag::update_all() {
  laser_list.walk([](laser_tag& l) { l.update(); });
}

void laser_tag::update() {
  set_blend(ALPHABLEND);
  set_alpha(alpha);
  set_color(20, 250, 20);
  draw_line(x, sy, x, ey, true);
  // Dimmer side lines make the beam three pixels wide.
  set_color(20, 200, 20);
  draw_line(x - 1.0f, sy - 1.0f, x - 1.0f, ey + 1.0f, true);
  draw_line(x + 1.0f, sy - 1.0f, x + 1.0f, ey + 1.0f, true);
  set_alpha(1.0f);

  // Fading alone would take about 25 frames, but a beam aimed at y 300 goes after 12, when sy has
  // dropped to 412 - 120 = 292.
  alpha -= 0.04f;
  sy -= 10.0f;
  if (sy < ey || alpha <= 0.0f) laser_list.remove(*this);
}
