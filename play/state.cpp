#include "play/state.h"

int game_mode;
int quit_requested;
int play_phase;

int difficulty;
int attack_mode;
int sound_volume_index;
float sound_volume;
int music_volume_index;
float music_volume;

player_tag the_player;
std::array<std::string, 26> alphabet;
std::array<std::string, 150> short_words;
std::array<std::string, 150> long_words;
int word_data_cursor;
std::string hidden_word;
std::array<std::string, 12> word_letters;
int letters_left;
int time_tick_ms;

int queen_x;
float queen_y;
int queen_frame;
int queen_angle;
float swarm_alpha;
float swarm_spin;
int swarm_radius;

int attack_wave;
int abee_side;
int abee_timer;
int abee_launched;
int wave_hits;
int game_over_timer;

actor_list<star_tag> star_list;
actor_list<lbee_tag> lbee_list;
actor_list<abee_tag> abee_list;
actor_list<laser_tag> laser_list;
actor_list<particle_tag> particle_list;
actor_list<explosion_tag> explosion_list;
actor_list<rocket_tag> rocket_list;
actor_list<smoke_tag> smoke_list;

const std::array<std::string, 6> tally_texts = {"Round Complete!",  "Queen Bonus ",
                                                "Time Left Bonus ", "Tries Left Bonus ",
                                                "Total Bonus ",     "Left Click To Continue ..."};

void reset_globals() {
  game_mode = 0;
  quit_requested = 0;
  play_phase = 0;
  difficulty = 0;
  attack_mode = 0;
  sound_volume_index = 10;
  sound_volume = 1.0f;
  music_volume_index = 10;
  music_volume = 1.0f;
  the_player = player_tag{};
  for (int i = 0; i < 26; ++i) alphabet[i] = std::string(1, static_cast<char>('A' + i));
  short_words.fill("");
  long_words.fill("");
  word_data_cursor = 0;
  hidden_word.clear();
  word_letters.fill("");
  letters_left = 0;
  time_tick_ms = 0;
  queen_x = 0;
  queen_y = 0.0f;
  queen_frame = 0;
  queen_angle = 0;
  swarm_alpha = 0.0f;
  swarm_spin = 0.0f;
  swarm_radius = 0;
  attack_wave = 0;
  abee_side = 0;
  abee_timer = 0;
  abee_launched = 0;
  wave_hits = 0;
  game_over_timer = 0;
  star_list.clear();
  lbee_list.clear();
  abee_list.clear();
  laser_list.clear();
  particle_list.clear();
  explosion_list.clear();
  rocket_list.clear();
  smoke_list.clear();
}

namespace {
// The globals start at their listed values before main runs.
const bool globals_ready = (reset_globals(), true);
}  // namespace
