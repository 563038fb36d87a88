/*
 * Keeps the ring of letters turning. Each bee's place is worked out afresh every frame from its
 * own angle and the shared swarm radius, spin and alpha, which round.cpp changes between frames.
 */
#include "play/lbee.h"

#include "platform/platform.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"

void lbee_tag::create_all() {
  float a = 0.0f;
  for (int i = 0; i < 26; ++i) {
    auto bee = std::make_unique<lbee_tag>();
    bee->fr_ctr = static_cast<int>(rnd(0, 2));
    bee->angle = a;
    // The 26th bee stands at 345 degrees, so the gap that closes the ring is 15 degrees instead of
    // 13.8.
    a += 13.8f;
    bee->letter = alphabet[i];
    lbee_list.add(std::move(bee));
  }
}

void lbee_tag::erase_all() { lbee_list.clear(); }

void lbee_tag::update_all() {
  lbee_list.walk([](lbee_tag& bee) { bee.update(); });
}

void lbee_tag::update() {
  x = static_cast<float>(320.0 + sin_deg(angle) * swarm_radius);
  y = static_cast<float>(240.0 - cos_deg(angle) * swarm_radius);
  set_blend(ALPHABLEND);
  set_alpha(swarm_alpha);
  set_color(255, 255, 255);
  set_transform(angle + 90.0f, 0.6f, 0.6f);
  draw_image(img_sprites, x, y, fr_ctr + 6);
  set_transform(0.0f, 1.0f, 1.0f);
  set_alpha(1.0f);
  if (ring_settled()) {
    // The letters ride at radius 142, outside the bees at 120. This overwrites x and y, so the
    // shot test in player.cpp is made against the letter and not the bee's picture.
    x = static_cast<float>(320.0 + sin_deg(angle) * 142.0);
    y = static_cast<float>(240.0 - cos_deg(angle) * 142.0);
    const int tx = static_cast<int>(x - static_cast<float>(text_width(letter) / 2));
    const int ty = static_cast<int>(y - static_cast<float>(text_height(letter) / 2));
    set_color(200, 200, 40);
    draw_text(letter, static_cast<float>(tx), static_cast<float>(ty));
    set_color(255, 255, 255);
  }
  angle += swarm_spin;
  fr_ctr += 1;
  if (fr_ctr > 2) fr_ctr = 0;
}
