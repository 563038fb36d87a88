// The round's state: every global the round reads and writes, with the record lists.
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

// game_mode values
constexpr int MODE_PLAY = 2;
constexpr int MODE_PAUSE = 3;
constexpr int MODE_TITLE = 4;
constexpr int MODE_GAME_OVER = 5;
constexpr int MODE_DYING = 6;

extern int game_mode;
extern int quit_requested;
extern int play_phase;

extern int difficulty;
extern int attack_mode;
extern int sound_volume_index;
extern float sound_volume;
extern int music_volume_index;
extern float music_volume;

extern player_tag the_player;
extern std::array<std::string, 26> alphabet;
extern std::array<std::string, 150> short_words;
extern std::array<std::string, 150> long_words;
extern int word_data_cursor;
extern std::string hidden_word;
extern std::array<std::string, 12> word_letters;
extern int letters_left;
extern int time_tick_ms;

extern int queen_x;
extern float queen_y;
extern int queen_frame;
extern int queen_angle;
extern float swarm_alpha;
extern float swarm_spin;
extern int swarm_radius;

extern int attack_wave;
extern int abee_side;
extern int abee_timer;
extern int abee_launched;
extern int wave_hits;
extern int game_over_timer;

extern actor_list<star_tag> star_list;
extern actor_list<lbee_tag> lbee_list;
extern actor_list<abee_tag> abee_list;
extern actor_list<laser_tag> laser_list;
extern actor_list<particle_tag> particle_list;
extern actor_list<explosion_tag> explosion_list;
extern actor_list<rocket_tag> rocket_list;
extern actor_list<smoke_tag> smoke_list;

extern const std::array<std::string, 6> tally_texts;

// Puts every global back to its starting value and empties the lists
// (the media are left alone).
void reset_globals();
