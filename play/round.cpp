/*
 * Runs a round frame by frame: play_update picks the step by play_phase, from live play through
 * the rockets and the leaving ship to the tally, whose click starts the next round. The rocket
 * step is ended from rocket.cpp, when the queen is struck. Drawing and rules are mixed, so the
 * order of calls sets both what lies on top and what later calls see. The ring's size, spin and
 * alpha are set here and read by the letter bees.
 */
#include "play/round.h"

#include <cstdint>

#include "platform/platform.h"
#include "play/burst.h"
#include "play/media.h"
#include "play/state.h"

namespace {

// Cells are 42 pixels apart. A five-letter word starts at 340 - 105 = 235 and ends at 403, so the
// row is centred on 319.
int first_cell_x() { return 340 - 21 * static_cast<int>(hidden_word.size()); }

void round_clock() {
  // Measured as an unsigned difference, so the 32-bit clock may wrap (after
  // 24.8 days of uptime it turns negative) without stopping or racing.
  const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(millisecs()) -
                                                 static_cast<std::uint32_t>(time_tick_ms));
  // The next second is counted from now, so any excess is dropped: a check at 1016 ms takes one
  // second off and does not carry the 16 ms over.
  if (elapsed <= 1000) return;
  time_tick_ms = millisecs();
  the_player.time -= 1;
  if (the_player.time <= 0) player_tag::set_death(true);
}

// From a new round's radius of 40, 80 calls reach 120 with alpha at about 0.8. The call after that
// jumps to full alpha and the slow spin, and only then is the ring settled.
void grow_ring() {
  if (swarm_radius < 120) {
    swarm_radius += 1;
    swarm_spin = 4.0f;
    swarm_alpha += 0.01f;
    if (swarm_alpha > 1.0f) swarm_alpha = 1.0f;
  } else {
    swarm_spin = 0.2f;
    swarm_alpha = 1.0f;
  }
}

// The fast spin unsettles the ring from the first call, which hides the letters for the length of
// the wave.
void shrink_ring() {
  if (swarm_radius > 40) {
    swarm_radius -= 1;
    swarm_spin = 4.0f;
    swarm_alpha -= 0.01f;
    if (swarm_alpha < 0.0f) swarm_alpha = 0.0f;
  } else {
    swarm_alpha = 0.0f;
  }
}

// Level 3 with 20 seconds and 4 tries left gives 300 + 200 + 80 = 580.
int tally_total() { return the_player.level * 100 + the_player.time * 10 + the_player.guess * 20; }

void draw_tally() {
  set_blend(ALPHABLEND);
  set_alpha(1.0f);
  const std::string lines[6] = {tally_texts[0],
                                tally_texts[1] + std::to_string(the_player.level * 100) + " Pts.",
                                tally_texts[2] + std::to_string(the_player.time * 10) + " Pts.",
                                tally_texts[3] + std::to_string(the_player.guess * 20) + " Pts.",
                                tally_texts[4] + std::to_string(tally_total()) + " Pts.",
                                tally_texts[5]};
  int y = 130;
  for (int k = 0; k < 6; ++k) {
    const int half = text_width(lines[k]) / 2;
    set_color(20, 10, 20);
    draw_text(lines[k], static_cast<float>(320 - half), static_cast<float>(y + 2));
    set_color(250, 200, 30);
    draw_text(lines[k], static_cast<float>(322 - half), static_cast<float>(y));
    // The three bonus lines stand close together: the six lines fall at y 130, 190, 220, 250, 310
    // and 370.
    y += (k == 1 || k == 2) ? 30 : 60;
  }
}

void start_next_round() {
  // The bonus is taken before the level goes up, or the queen bonus would be paid for the round to
  // come.
  const int total = tally_total();
  play_phase = PHASE_LIVE;
  player_tag::reset(false);
  the_player.level += 1;
  the_player.score += total;
  stop_channel(music_channel);
  play_music(TRACK_ROUND);
}

void update_end_of_round_actors() {
  smoke_tag::update_all();
  rocket_tag::update_all();
  particle_tag::update_all();
  explosion_tag::update_all();
}

void live_play() {
  lbee_tag::update_all();
  draw_queen();
  if (!attack_wave) {
    grow_ring();
    // The clock is not run during a wave. However long the wave lasted, the first call after it
    // takes off one second at most.
    round_clock();
  } else {
    shrink_ring();
    abee_tag::update_all();
  }
  laser_tag::update_all();
  the_player.update(0);
  if (game_mode == MODE_PLAY) the_player.get_inputs(attack_wave);  // a lost round takes no more shots
  draw_word();
  particle_tag::update_all();
  explosion_tag::update_all();
  // The clock or a wrong shot may have lost the round earlier in this frame, and a lost round must
  // not go on to the rockets.
  if (letters_left == 0 && game_mode == MODE_PLAY) {
    play_phase = PHASE_ROCKETS;
    stop_channel(music_channel);
    play_music(TRACK_ROUND_END);
    play_sfx(snd_rocket);
    rocket_tag::create_it(the_player.x, the_player.y);
  }
  if (the_player.score > the_player.best_sc) {
    the_player.best_sc = the_player.score;
    // new_bs keeps the sound to once a game, as the score may pass the best again and again; a new
    // game clears it.
    if (the_player.new_bs == 0) {
      the_player.new_bs = 1;
      play_sfx(snd_good);
    }
  }
}

}  // namespace

// The exact float comparison holds because grow_ring stores this same constant, without any
// arithmetic on it.
bool ring_settled() { return swarm_spin == 0.2f && swarm_radius == 120; }

void draw_word() {
  const int n = static_cast<int>(hidden_word.size());
  // The count is made afresh with each drawing, so live_play draws the word after the shots and
  // before it tests for a complete word.
  letters_left = 0;
  const int x1 = first_cell_x();
  const int right_anchor = 300 + 21 * n;
  set_blend(ALPHABLEND);
  set_color(255, 255, 255);
  set_alpha(swarm_alpha);
  if (swarm_alpha == 1.0f) {
    draw_image(img_orbs, static_cast<float>(x1 - 48), 51, 0);
    draw_image(img_orbs, static_cast<float>(right_anchor + 45), 51, 1);
  }
  for (int i = 0; i < n; ++i) {
    const int cell_x = x1 + 42 * i;
    set_color(255, 255, 255);
    draw_image(img_sprites, static_cast<float>(cell_x), 60, 2);
    // word_letters has 12 places, so the hidden word must not be longer than that.
    const std::string& letter = word_letters[i];
    if (letter == "?") {
      letters_left += 1;
      continue;
    }
    const int half = text_width(letter) / 2;
    set_color(20, 10, 20);
    draw_text(letter, static_cast<float>(cell_x - half), 48);
    set_color(200, 200, 40);
    draw_text(letter, static_cast<float>(cell_x - half - 2), 46);
  }
  set_alpha(1.0f);
}

void draw_queen() {
  set_blend(ALPHABLEND);
  set_alpha(swarm_alpha);
  set_color(255, 255, 255);
  // In a lost round a small bee, enlarged and upside down, takes the queen's place and stays where
  // she was last.
  if (game_mode == MODE_DYING) {
    set_transform(180.0f, 1.8f, 1.8f);
    draw_image(img_sprites, static_cast<float>(queen_x), queen_y, queen_frame + 6);
  } else {
    queen_angle += 2;
    if (play_phase == PHASE_LIVE) {
      queen_x = static_cast<int>(320.0 + sin_deg(queen_angle) * 10.0);
      queen_y = static_cast<float>(240.0 - cos_deg(queen_angle) * 10.0);
    } else {
      queen_x = 320;
      // She rises from wherever her circle left her, so the rockets have a moving target.
      queen_y -= 0.5f;
    }
    draw_image(img_queen, static_cast<float>(queen_x), queen_y, queen_frame);
  }
  queen_frame += 1;
  if (queen_frame > 2) queen_frame = 0;
  set_alpha(1.0f);
  set_transform(0.0f, 1.0f, 1.0f);
}

// Fills every cell that holds the bee's letter, at 10 points each, so a letter found twice earns
// 20. The bee leaves the ring whether right or wrong. Once one bee of a shot has been right, a
// wrong one hit after it brings neither a wave nor the wrong sound.
void letter_shot::hit_bee(lbee_tag& bee) {
  play_sfx(snd_beehit);
  int cell_x = first_cell_x();
  for (std::size_t i = 0; i < hidden_word.size(); ++i, cell_x += 42) {
    if (hidden_word.compare(i, 1, bee.letter) != 0) continue;
    right = true;
    the_player.score += 10;
    word_letters[i] = bee.letter;
    burst(static_cast<float>(cell_x), 56.0f, LETTER_BURST);
  }
  if (!right) {
    if (attack_mode == 1) {
      stop_channel(music_channel);
      abee_launched = 0;
      abee_timer = 0;
      wave_hits = 0;
      attack_wave = 1;
      play_music(TRACK_ATTACK);
    } else {
      play_sfx(snd_wrong);
    }
  }
  burst(bee.x, bee.y, BEE_BURST);
  lbee_list.remove(bee);
  hit = true;
}

// Runs once after all the hits of a shot. A try is lost only if bees were hit and none was right;
// a shot into empty space costs nothing.
void letter_shot::finish() {
  if (hit && !right) {
    the_player.guess -= 1;
    if (the_player.guess <= 0) player_tag::set_death(false);
  }
  if (hit && right) play_sfx(snd_good);
}

void play_update() {
  switch (play_phase) {
    case PHASE_LIVE: live_play(); break;
    case PHASE_ROCKETS:
      the_player.update(1);
      update_end_of_round_actors();
      draw_queen();
      draw_word();
      break;
    case PHASE_SHIP_LEAVES:
      // From y 440 the ship needs 94 frames to pass -25, ending at 440 - 470 = -30.
      the_player.y -= 5.0f;
      the_player.update(1);
      update_end_of_round_actors();
      draw_word();
      if (the_player.y < -25.0f) {
        play_phase = PHASE_TALLY;
        swarm_alpha = 1.0f;
      }
      break;
    case PHASE_TALLY:
      update_end_of_round_actors();
      draw_word();
      draw_tally();
      set_color(255, 255, 255);
      if (mouse_hit(1) || joy_hit(0, 0)) start_next_round();
      break;
    default: break;
  }
}
