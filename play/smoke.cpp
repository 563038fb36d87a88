/*
 * Drops puffs of smoke and ages them where they lie. Each one spins, turns from yellow to white,
 * swells and fades out after about 80 frames.
 */
#include "play/smoke.h"

#include <memory>

#include "play/media.h"
#include "play/state.h"

void smoke_tag::create_it(float x, float y) {
  smoke_tag& s = smoke_list.add(std::make_unique<smoke_tag>());
  s.x = x;
  s.y = y;
  s.angle = static_cast<float>(rnd(0, 360));
  s.alpha = 0.8f;
  s.scale = 0.2f;
  s.hue = 0;
}

void smoke_tag::erase_all() { smoke_list.clear(); }

void smoke_tag::update_all() {
  smoke_list.walk([](smoke_tag& s) { s.update(); });
}

void smoke_tag::update() {
  set_blend(ALPHABLEND);
  set_color(255, 255, hue);
  set_alpha(alpha);
  set_transform(angle, scale, scale);
  draw_image(img_sprites, x, y, 5);
  set_transform(0.0f, 1.0f, 1.0f);
  set_alpha(1.0f);
  set_color(255, 255, 255);

  alpha -= 0.01f;
  hue += 5;
  angle += 5.0f;
  // hue is the blue part of the colour and is held at 255. Swelling starts at the 11th update,
  // with hue at 55, and is complete about 20 updates later.
  if (hue > 250) hue = 255;
  // The puff swells only once it has whitened past blue 50.
  if (hue > 50) scale += 0.04f;
  if (scale > 1.0f) scale = 1.0f;
  if (!(alpha > 0.0f)) smoke_list.remove(*this);
}
