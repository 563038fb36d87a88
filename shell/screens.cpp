/*
 * Handles the game's screens outside active play. Each update function does one frame's work and
 * passes control on by writing game_mode: the menus start or resume play or return to the title,
 * dying_update leads to game over, and game_over_update leads back to the title. logo_splash
 * instead runs a frame loop of its own. Every change of mode here also calls flush_input, so that
 * the press behind it is not read again by the next screen.
 */
#include "shell/screens.h"

#include "platform/platform.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"
#include "shell/game.h"
#include "shell/menu_texts.h"

namespace {

// A text with its dark shadow: the shadow at (shadow_x, shadow_y) in one
// colour, then the face at (face_x, face_y) in another.
struct rgb {
  int r, g, b;
};

void shadowed_text(const std::string& text, int shadow_x, int shadow_y, rgb shadow, int face_x, int face_y,
                   rgb face) {
  set_color(shadow.r, shadow.g, shadow.b);
  draw_text(text, static_cast<float>(shadow_x), static_cast<float>(shadow_y));
  set_color(face.r, face.g, face.b);
  draw_text(text, static_cast<float>(face_x), static_cast<float>(face_y));
}

constexpr rgb menu_shadow{100, 10, 20};
constexpr rgb gold{250, 200, 30};
constexpr rgb lilac{160, 160, 250};
constexpr rgb dark{20, 10, 20};

void flush_input() {
  flush_keys();
  flush_mouse();
  flush_joy();
}

std::string menu_item_text(int k, bool paused) {
  switch (k) {
    case 0: return paused ? "Resume Game" : menu_texts[0];
    case 1: return menu_texts[1] + difficulty_labels[difficulty];
    case 2: return menu_texts[2] + on_off_labels[attack_mode];
    case 3: return menu_texts[3] + volume_labels[sound_volume_index];
    case 4: return menu_texts[4] + volume_labels[music_volume_index];
    default: return paused ? "Quit This Game" : menu_texts[5];
  }
}

void menu_choose(int sel, bool paused) {
  switch (sel) {
    case 0:
      game_mode = MODE_PLAY;
      // Resuming leaves the player and the music alone; only a start from the title resets the
      // player and changes the track.
      if (!paused) {
        player_tag::reset(true);
        stop_channel(music_channel);
        play_music(TRACK_ROUND);
      }
      flush_input();
      break;
    case 1:
      difficulty += 1;
      play_sfx(snd_menu);
      // Wrapped before the next frame's menu_item_text indexes difficulty_labels with it: clicks
      // run 0, 1, 2, then 0 again.
      if (difficulty > 2) difficulty = 0;
      break;
    case 2:
      attack_mode += 1;
      play_sfx(snd_menu);
      if (attack_mode > 1) attack_mode = 0;
      break;
    case 3:
      sound_volume_index += 1;
      sound_volume += 0.1f;
      // Past step 10 both go back to the lowest step. Setting the float to 0.0f also drops the
      // rounding error gathered by adding 0.1f again and again.
      if (sound_volume_index > 10) {
        sound_volume_index = 0;
        sound_volume = 0.0f;
      }
      play_sfx(snd_menu);
      break;
    case 4:
      music_volume_index += 1;
      music_volume += 0.1f;
      if (music_volume_index > 10) {
        music_volume_index = 0;
        music_volume = 0.0f;
      }
      set_channel_volume(music_channel, music_volume);
      break;
    case 5:
      if (paused) {
        game_mode = MODE_TITLE;
        stop_channel(music_channel);
        play_music(TRACK_TITLE);
        play_sfx(snd_menu);
        move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
        flush_input();
      } else {
        quit_requested = 1;
      }
      break;
    default: break;
  }
}

}  // namespace

void logo_splash(int y_offset) {
  img_logo = load_image("embedded::logo.png");
  mid_handle_image(img_logo);
  float a = 1.0f;
  int hold = 0;
  play_music(TRACK_TITLE);
  do {
    draw_backdrop(false);
    set_blend(ALPHABLEND);
    set_alpha(a);
    set_color(255, 255, 255);
    draw_image(img_logo, static_cast<float>(graphics_width() / 2),
               static_cast<float>(graphics_height() / 2 + y_offset));
    set_alpha(1.0f);
    // The alpha is exactly 1.0f until the fade starts, so hold counts 251 frames and then stays
    // put while the alpha falls by 0.01 a frame for about 100 frames.
    if (a == 1.0f) hold += 1;
    if (hold > 250) a -= 0.01f;
    if (a < 0.0f) a = 0.0f;
    flip(vsync_enabled ? 1 : -1);
    while (app_suspended()) {
    }
    if (key_hit(KEY_ESCAPE) || key_hit(KEY_SPACE) || mouse_hit(1) || joy_hit(0, 0)) break;
  } while (a > 0.0f);
  flush_input();
}

void draw_backdrop(bool with_honeycomb) {
  cls();
  set_blend(MASKBLEND);
  // While paused, the saved picture stands in for the moving backdrop, and the stars stay where
  // they are because update_all is not called.
  if (game_mode == MODE_PAUSE) {
    set_color(40, 40, 80);
    draw_image(img_pause_shot, 0, 0);
  } else {
    set_color(255, 255, 255);
    draw_image(img_backdrop, 0, 0);
    star_tag::update_all();
  }
  if (with_honeycomb) {
    set_blend(MASKBLEND);
    set_color(255, 255, 255);
    draw_image(img_honeycomb, -10, 100, 0);
    draw_image(img_honeycomb, 526, 160, 1);
  }
}

void menu_update() {
  const bool paused = game_mode == MODE_PAUSE;
  // Truncating division makes 25-pixel bands: y 340 gives 50 / 25 = 2. From y 440 on the result is
  // 6 or more, which highlights no row and which menu_choose ignores.
  const int sel = (mouse_y() - 290) / 25;
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  draw_image(img_title, 320, 145);
  set_blend(ALPHABLEND);
  for (int k = 0; k < 6; ++k) {
    const std::string text = menu_item_text(k, paused);
    const int half = text_width(text) / 2;
    const int y = 265 + 25 * k;
    shadowed_text(text, 322 - half, y + 2, menu_shadow, 320 - half, y, k == sel ? gold : lilac);
  }
  const int half = text_width(credit_line) / 2;
  shadowed_text(credit_line, 322 - half, 454, menu_shadow, 320 - half, 452, gold);
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  draw_image(img_sprites, static_cast<float>(mouse_x()), static_cast<float>(mouse_y()), 9);
  if (mouse_hit(1) || joy_hit(0, 0)) menu_choose(sel, paused);
  if (key_hit(KEY_ESCAPE)) quit_requested = 1;
}

void pause_update() {
  menu_update();
  if (key_hit(KEY_SPACE) || mouse_hit(2) || joy_hit(1, 0)) {
    game_mode = MODE_PLAY;
    flush_input();
  }
}

// The queen sinks 2 pixels a frame, following the player's x. Once she is past 400 the player
// explodes, a single time because dying is then set, and is no longer updated here. The scene runs
// on for about 100 frames more until she passes 600 and the game-over screen takes over.
void dying_update() {
  if (the_player.dying == 0) the_player.update(0);
  draw_queen();
  particle_tag::update_all();
  explosion_tag::update_all();
  draw_word();
  queen_x = static_cast<int>(the_player.x);
  queen_y += 2.0f;
  if (queen_y > 400.0f && the_player.dying == 0) {
    the_player.dying = 1;
    play_sfx(snd_explode);
    explosion_tag::create_it(the_player.x, the_player.y, 0);
    particle_tag::create_em(the_player.x, the_player.y, 20, 3);
  }
  if (queen_y > 600.0f) {
    game_mode = MODE_GAME_OVER;
    flush_input();
  }
}

void game_over_update() {
  particle_tag::update_all();
  explosion_tag::update_all();
  draw_word();
  set_blend(ALPHABLEND);
  set_alpha(1.0f);
  const std::string title = "- G A M E  O V E R -";
  int half = text_width(title) / 2;
  shadowed_text(title, 320 - half, 192, dark, 322 - half, 190, gold);
  if (game_over_timer > 250) {
    const std::string prompt = "Left Click To Continue ...";
    half = text_width(prompt) / 2;
    shadowed_text(prompt, 320 - half, 252, dark, 322 - half, 250, gold);
    if (mouse_hit(1) || joy_hit(0, 0)) {
      game_mode = MODE_TITLE;
      stop_channel(music_channel);  // the title's track plays alone
      play_music(TRACK_TITLE);
      move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
      flush_input();
    }
  } else {
    // From 0, it takes 251 frames without a press to bring the timer to 251 and show the prompt. A
    // frame with a press gives back the step just added, so the wait grows by one frame.
    game_over_timer += 1;
    // A confirm press during the wait is spent here, mouse or joystick alike.
    const bool clicked = mouse_hit(1) != 0;
    // Both are read into variables first: joined directly by ||, a mouse press would skip joy_hit
    // and leave the joystick's press pending.
    const bool pressed = joy_hit(0, 0) != 0;
    if (clicked || pressed) game_over_timer -= 1;
  }
}

std::string hud_field(const std::string& label, int number) {
  return label + (number < 10 ? " 0" : " ") + std::to_string(number);
}

void draw_hud() {
  set_color(80, 40, 100);
  set_blend(ALPHABLEND);
  set_alpha(0.6f);
  draw_rect(0, 0, 640, 26);
  set_alpha(1.0f);
  const auto field = [](const std::string& text, int x) { shadowed_text(text, x + 2, 2, dark, x, 0, gold); };
  const std::string score = hud_field("Score", the_player.score);
  field(score, 4);
  const std::string round = hud_field("Round", the_player.level);
  // Right-aligned: the text ends at 636, mirroring the 4-pixel margin of the score at the left of
  // the 640-wide bar.
  field(round, 636 - text_width(round));
  const std::string best = hud_field("Best", the_player.best_sc);
  field(best, 205 - text_width(best) / 2);
  const std::string tries = hud_field("Tries", the_player.guess);
  field(tries, 350 - text_width(tries) / 2);
  // Hits and time share one slot, centred on 470: an attack wave shows its hits, and otherwise the
  // time is shown.
  const std::string last = attack_wave ? hud_field("Hits", wave_hits) : hud_field("Time", the_player.time);
  field(last, 470 - text_width(last) / 2);
}
