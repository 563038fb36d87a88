/*
 * Throws out bursts of sprites with random speed, size and tilt, then pulls each one down until it
 * leaves by a side or the bottom.
 */
#include "play/particle.h"

#include <memory>

#include "play/media.h"
#include "play/state.h"

void particle_tag::create_em(float x, float y, int count, int frame) {
  for (int i = 0; i < count; ++i) {
    particle_tag& p = particle_list.add(std::make_unique<particle_tag>());
    p.x = x;
    p.y = y;
    p.frame = frame;
    p.angle = static_cast<float>(rnd(0, 360));
    p.xstp = static_cast<float>(rnd(-2.5, 2.5));
    p.ystp = static_cast<float>(rnd(-2.5, -1.5));  // always thrown upward
    p.scale = static_cast<float>(rnd(0.1, 0.4));
  }
}

void particle_tag::erase_all() { particle_list.clear(); }

void particle_tag::update_all() {
  particle_list.walk([](particle_tag& p) { p.update(); });
}

void particle_tag::update() {
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  set_transform(angle, scale, scale);
  draw_image(img_sprites, x, y, frame);
  // The transform is shared drawing state, so it goes back to neutral for whatever is drawn next.
  set_transform(0.0f, 1.0f, 1.0f);

  x += xstp;
  y += ystp;
  // A particle thrown at -2.0 climbs for about 50 frames before it starts to fall.
  ystp += 0.04f;
  angle += 15.0f;
  // No test at the top: a particle thrown above the screen falls back.
  if (x < 0.0f || x > 640.0f || y > 480.0f) particle_list.remove(*this);
}
