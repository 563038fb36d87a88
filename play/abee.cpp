/*
 * Runs a wave of attack bees: update_all moves the living ones, launches new ones from alternating
 * sides, and ends the wave once all are launched and none is left. A bee fades in and grows while
 * it curves down the screen. One that touches the ship ends the game at once.
 */
#include "play/abee.h"

#include <memory>

#include "play/burst.h"
#include "play/media.h"
#include "play/state.h"
#include "play/words.h"

namespace {

constexpr int WAVE_SIZE = 100;
constexpr int LAUNCH_INTERVAL = 16;

void end_wave() {
  attack_wave = 0;
  stop_channel(music_channel);
  play_music(TRACK_ROUND);
  // The bonus grows with the level: 40 hits at level 3 add 120 points.
  the_player.score += wave_hits * the_player.level;
}

// A bee has reached the ship: the game is lost at once, past the dying sequence.
void strike_ship(abee_tag& bee) {
  reveal_word();
  game_mode = MODE_GAME_OVER;
  swarm_alpha = 1.0f;
  game_over_timer = 0;
  play_sfx(snd_explode);
  stop_channel(music_channel);
  burst(bee.x, bee.y, BEE_BURST);
  burst(the_player.x, the_player.y, SHIP_BURST);
  // This runs inside the list's walk, so the bee is only marked here and the reference stays valid
  // until the walk ends.
  abee_list.remove(bee);
  flush_keys();
  flush_mouse();
  flush_joy();
}

}  // namespace

void abee_tag::create_it() {
  auto bee = std::make_unique<abee_tag>();
  if (abee_side == 0) {
    bee->x = static_cast<float>(rnd(0, 112));
    bee->y = static_cast<float>(rnd(150, 250));
    bee->angle = static_cast<float>(rnd(0, 45));  // up to up-right
  } else {
    bee->x = static_cast<float>(rnd(536, 638));
    bee->y = static_cast<float>(rnd(210, 310));
    bee->angle = static_cast<float>(rnd(315, 360));  // up-left to up
  }
  bee->alpha = 0.1f;
  bee->scale = 0.2f;
  // Degrees turned per update, not distance: the flight speed is the same for every bee.
  bee->speed = static_cast<float>(rnd(0.5, 2.5));
  abee_list.add(std::move(bee));
  abee_side += 1;
  if (abee_side > 1) abee_side = 0;
}

void abee_tag::erase_all() { abee_list.clear(); }

void abee_tag::update_all() {
  int updated = 0;
  abee_list.walk([&updated](abee_tag& bee) {
    ++updated;
    bee.update();
  });
  if (abee_launched < WAVE_SIZE) {
    abee_timer += 1;
    if (abee_timer >= LAUNCH_INTERVAL) {
      abee_launched += 1;
      abee_timer = 0;
      create_it();
    }
  } else if (updated == 0) {
    // The count includes bees removed during this very walk, so the wave ends on the first call
    // that finds no bee at all.
    end_wave();
  }
}

void abee_tag::update() {
  // Heading 0 is up and 90 is right, as y grows downwards; a step is 2 pixels long.
  x = static_cast<float>(x + sin_deg(angle) * 2.0);
  y = static_cast<float>(y - cos_deg(angle) * 2.0);

  set_blend(ALPHABLEND);
  set_color(255, 255, 255);
  set_alpha(alpha);
  set_transform(angle, scale, scale);
  draw_image(img_sprites, x, y, fr_ctr + 6);
  // Puts the shared drawing state back, so later drawing is not turned, shrunk or faded.
  set_transform(0.0f, 1.0f, 1.0f);
  set_alpha(1.0f);

  fr_ctr += 1;
  if (fr_ctr > 2) fr_ctr = 0;
  alpha += 0.01f;
  if (alpha > 1.0f) alpha = 1.0f;
  scale += 0.01f;
  if (scale > 0.8f) scale = 0.8f;
  // Turn towards straight down; past 180 the heading swings either side of it.
  if (angle > 180.0f) {
    // With speed 2.5, a heading of 179 goes to 181.5 and then back to 179.
    angle -= speed;
  } else {
    angle += speed;
  }
  // The bee is still tested against the ship below; removing it a second time does nothing.
  if (y > 480.0f) abee_list.remove(*this);

  // Tested at full size with spread wings, whatever the bee looks like now.
  if (images_collide(img_sprites, static_cast<int>(the_player.x), static_cast<int>(the_player.y), 0,
                     img_sprites, static_cast<int>(x), static_cast<int>(y), 6)) {
    strike_ship(*this);
  }
}
