/*
 * Sets up rounds, ends lost ones, draws the ship and turns the fire input into shots. Shots are
 * judged against the places the bees took in their last update, so the bees have to be updated
 * earlier in the frame. What a letter hit does to the word, tries and score is left to letter_shot
 * in round.cpp.
 */
#include "play/player.h"

#include "platform/platform.h"
#include "play/burst.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"
#include "play/words.h"

void player_tag::reset(bool new_game) {
  player_tag& p = the_player;
  if (new_game) {
    play_phase = PHASE_LIVE;
    p.score = 0;
    p.level = 1;
    p.lives = 3;
    p.new_bs = 0;
  }
  attack_wave = 0;
  swarm_alpha = 0.0f;
  swarm_radius = 40;
  p.dying = 0;
  time_tick_ms = millisecs();
  new_word(difficulty);
  // The lists have to be emptied before the new ring is made, or the last round's bees would stay
  // among the 26 new ones.
  erase_all_actors();
  lbee_tag::create_all();
  move_mouse(320, 98);
  flush_mouse();
  flush_keys();
  flush_joy();
}

void player_tag::set_death(bool out_of_time) {
  reveal_word();
  swarm_alpha = 1.0f;
  game_over_timer = 0;
  game_mode = MODE_DYING;
  stop_channel(music_channel);
  play_sfx(snd_dive);
  if (out_of_time) the_player.time = 0;
  else the_player.guess = 0;
}

// The pose is also the frame drawn from img_sprites. With pose 1 the caller owns x and y, which is
// how the leaving ship can climb.
void player_tag::update(int pose) {
  rotation += 2.0f;
  if (pose == 0) {
    x = static_cast<float>(mouse_x());
    y = 440.0f;
  }
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  draw_image(img_sprites, x, y, pose);
  set_blend(ALPHABLEND);
  set_alpha(static_cast<float>(rnd(0.2, 0.5)));
  set_scale(1.0f, static_cast<float>(rnd(0.5, 1.5)));
  draw_image(img_flame, x - 5.0f, y + 18.0f);
  set_scale(1.0f, 1.0f);
  set_alpha(1.0f);
  set_blend(MASKBLEND);
  if (pose == 0 && game_mode != MODE_DYING) {
    set_transform(rotation, 0.8f, 0.8f);
    draw_image(img_crosshair, static_cast<float>(mouse_x()), static_cast<float>(mouse_y()));
    set_transform(0.0f, 1.0f, 1.0f);
  }
}

void player_tag::get_inputs(bool wave) {
  const float px = static_cast<float>(mouse_x());
  const float py = static_cast<float>(mouse_y());
  if (!mouse_hit(1) && !joy_hit(0, 0) && !key_hit(KEY_LEFT_CTRL)) return;
  play_sfx(snd_shoot);
  laser_tag::create_it(px, py);
  if (wave) {
    abee_list.walk([&](abee_tag& bee) {
      if (px > bee.x - 25.0f && px < bee.x + 25.0f && py > bee.y - 25.0f && py < bee.y + 25.0f) {
        wave_hits += 1;
        play_sfx(snd_beehit);
        burst(bee.x, bee.y, BEE_BURST);
        abee_list.remove(bee);
      }
    });
    return;
  }
  if (!ring_settled()) return;
  // One letter_shot gathers all the bees under the pointer. Neighbouring letters are about 34
  // pixels apart, so on a diagonal a shot can hit two, yet finish takes one try at most.
  letter_shot shot;
  lbee_list.walk([&](lbee_tag& bee) {
    if (px > bee.x - 15.0f && px < bee.x + 15.0f && py > bee.y - 15.0f && py < bee.y + 15.0f)
      shot.hit_bee(bee);
  });
  shot.finish();
}
