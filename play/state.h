// The game's state: every global the round and the screens read and write,
// with the record lists, each at its start value; reset_game_state() puts
// them all back.
#pragma once

#include <array>
#include <string>

#include "play/abee.h"
#include "play/actor_list.h"
#include "play/explosion.h"
#include "play/laser.h"
#include "play/lbee.h"
#include "play/particle.h"
#include "play/player.h"
#include "play/rocket.h"
#include "play/smoke.h"
#include "play/star.h"

// game_mode values (0 until the logo splash ends)
enum game_mode_value : int {
  MODE_SPLASH = 0,
  MODE_PLAY = 2,
  MODE_PAUSE = 3,
  MODE_TITLE = 4,
  MODE_GAME_OVER = 5,
  MODE_DYING = 6,
};

// play_phase values: the steps of a round in game mode 2
enum play_phase_value : int {
  PHASE_LIVE = 0,         // the ring turns and the clock runs
  PHASE_ROCKETS = 1,      // the word is complete: the rockets fly at the queen
  PHASE_SHIP_LEAVES = 2,  // the queen is hit: the ship flies off the top
  PHASE_TALLY = 3,        // the bonus tally waits for a click
};

std::array<std::string, 26> capital_letters();

struct game_state {
  int game_mode = MODE_SPLASH;
  int quit_requested = 0;
  int play_phase = PHASE_LIVE;

  int difficulty = 0;
  int attack_mode = 0;
  int sound_volume_index = 10;
  float sound_volume = 1.0f;
  int music_volume_index = 10;
  float music_volume = 1.0f;

  int pointer_x = 0;
  int pointer_y = 0;

  player_tag the_player{};
  std::array<std::string, 26> alphabet = capital_letters();
  std::array<std::string, 150> short_words{};
  std::array<std::string, 150> long_words{};
  int word_data_cursor = 0;
  std::string hidden_word{};
  std::array<std::string, 12> word_letters{};
  int letters_left = 0;
  int time_tick_ms = 0;
  // The daily challenge's date (empty outside one), and the words its game
  // has drawn so far: the next is round rounds_drawn + 1's.
  std::string daily_challenge_date{};
  int daily_rounds_drawn = 0;

  int queen_x = 0;
  float queen_y = 0.0f;
  int queen_frame = 0;
  int queen_angle = 0;
  float swarm_alpha = 0.0f;
  float swarm_spin = 0.0f;
  int swarm_radius = 0;

  int attack_wave = 0;
  int abee_side = 0;
  int abee_timer = 0;
  int abee_launched = 0;
  int wave_hits = 0;
  int game_over_timer = 0;

  actor_list<star_tag> star_list{};
  actor_list<lbee_tag> lbee_list{};
  actor_list<abee_tag> abee_list{};
  actor_list<laser_tag> laser_list{};
  actor_list<particle_tag> particle_list{};
  actor_list<explosion_tag> explosion_list{};
  actor_list<rocket_tag> rocket_list{};
  actor_list<smoke_tag> smoke_list{};
};

extern game_state game;

// Each piece under its own name, as the game's code uses it.
inline int& game_mode = game.game_mode;
inline int& quit_requested = game.quit_requested;
inline int& play_phase = game.play_phase;

inline int& difficulty = game.difficulty;
inline int& attack_mode = game.attack_mode;
inline int& sound_volume_index = game.sound_volume_index;
inline float& sound_volume = game.sound_volume;
inline int& music_volume_index = game.music_volume_index;
inline float& music_volume = game.music_volume;

inline int& pointer_x = game.pointer_x;
inline int& pointer_y = game.pointer_y;

inline player_tag& the_player = game.the_player;
inline std::array<std::string, 26>& alphabet = game.alphabet;
inline std::array<std::string, 150>& short_words = game.short_words;
inline std::array<std::string, 150>& long_words = game.long_words;
inline int& word_data_cursor = game.word_data_cursor;
inline std::string& hidden_word = game.hidden_word;
inline std::array<std::string, 12>& word_letters = game.word_letters;
inline int& letters_left = game.letters_left;
inline int& time_tick_ms = game.time_tick_ms;
inline std::string& daily_challenge_date = game.daily_challenge_date;
inline int& daily_rounds_drawn = game.daily_rounds_drawn;

inline int& queen_x = game.queen_x;
inline float& queen_y = game.queen_y;
inline int& queen_frame = game.queen_frame;
inline int& queen_angle = game.queen_angle;
inline float& swarm_alpha = game.swarm_alpha;
inline float& swarm_spin = game.swarm_spin;
inline int& swarm_radius = game.swarm_radius;

inline int& attack_wave = game.attack_wave;
inline int& abee_side = game.abee_side;
inline int& abee_timer = game.abee_timer;
inline int& abee_launched = game.abee_launched;
inline int& wave_hits = game.wave_hits;
inline int& game_over_timer = game.game_over_timer;

inline actor_list<star_tag>& star_list = game.star_list;
inline actor_list<lbee_tag>& lbee_list = game.lbee_list;
inline actor_list<abee_tag>& abee_list = game.abee_list;
inline actor_list<laser_tag>& laser_list = game.laser_list;
inline actor_list<particle_tag>& particle_list = game.particle_list;
inline actor_list<explosion_tag>& explosion_list = game.explosion_list;
inline actor_list<rocket_tag>& rocket_list = game.rocket_list;
inline actor_list<smoke_tag>& smoke_list = game.smoke_list;

extern const std::array<std::string, 6> tally_texts;

// Puts the whole game back to its start: this state, the sound log and the
// music track, and the platform's input, drawing state and random sequence
// (the media and the open display are left alone).
void reset_game_state();
