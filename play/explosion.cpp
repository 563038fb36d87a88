/*
 * Animates explosions as a spinning flash that shrinks under a ring that grows and fades, and
 * empties the actor lists.
 */
#include "play/explosion.h"

#include <memory>

#include "play/media.h"
#include "play/state.h"

void explosion_tag::create_it(float x, float y, int small) {
  explosion_tag& e = explosion_list.add(std::make_unique<explosion_tag>());
  e.x = x;
  e.y = y;
  // At 0.02 less per update, a small flash is gone after about 50 updates, while a large one is
  // still near scale 2 when the ring has faded out.
  e.scale1 = small != 0 ? 1.0f : 4.0f;
  e.scale2 = small != 0 ? 0.1f : 0.8f;
  e.alpha = 1.0f;
  e.angle1 = static_cast<float>(rnd(0, 360));
  e.angle2 = static_cast<int>(rnd(0, 360));
}

void explosion_tag::erase_all() { explosion_list.clear(); }

void explosion_tag::update_all() {
  explosion_list.walk([](explosion_tag& e) { e.update(); });
}

void explosion_tag::update() {
  set_color(255, 255, 255);
  if (scale1 > 0.0f) {
    set_blend(MASKBLEND);
    set_transform(angle1, scale1, scale1);
    draw_image(img_sprites, x, y, 3);
  }
  set_blend(ALPHABLEND);
  set_alpha(alpha);
  set_transform(static_cast<float>(angle2), scale2, scale2);
  draw_image(img_ring, x, y);
  set_transform(0.0f, 1.0f, 1.0f);
  set_alpha(1.0f);

  angle1 += 5.0f;
  angle2 -= 15;
  scale1 -= 0.02f;
  scale2 += 0.01f;
  alpha -= 0.01f;
  // The ring's alpha alone sets the lifetime, about 100 updates for either size.
  if (!(alpha > 0.0f)) explosion_list.remove(*this);
}

void erase_all_actors() {
  abee_tag::erase_all();
  lbee_tag::erase_all();
  laser_tag::erase_all();
  smoke_tag::erase_all();
  rocket_tag::erase_all();
  particle_tag::erase_all();
  explosion_tag::erase_all();
}
