/*
 * Makes five game states once, by playing the game with a fixed seed, and hands them back as often
 * as a benchmark asks. start_bench_game comes before the rest: it loads the media and fills the
 * scenes map, whose snapshots restore_scene copies into the game's globals and actor lists.
 * run_frame then plays one frame from there, moving the live state on but leaving the stored
 * snapshot alone, so a repeat of the same frame needs a new restore. Four states are reached by
 * play; the worst case is the attack wave's state padded with made-up actors up to set list
 * lengths.
 */
#include "bench/scenes.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/input/input.h"
#include "platform/platform.h"
#include "platform/startup.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/headless_media.h"

namespace {

// Used both to make the scenes and to restart the random numbers at each restore, so repeats of a
// frame get the same ones.
constexpr std::uint32_t SEED = 2024;

template <class T>
std::vector<T> copy_list(const actor_list<T>& list) {
  std::vector<T> out;
  list.each([&out](const T& item) { out.push_back(item); });
  return out;
}

// Fills the list with fresh heap copies that it owns, so the snapshot's items stay unchanged and
// can be put back again.
template <class T>
void put_list(actor_list<T>& list, const std::vector<T>& items) {
  list.clear();
  for (const T& item : items) list.add(std::make_unique<T>(item));
}

// Everything a frame of these scenes reads or changes.
struct snapshot {
  // px and py hold the game's pointer_x and pointer_y; pointer_gx and pointer_gy hold the input
  // state's own pair.
  int mode, phase, px, py, pointer_gx, pointer_gy;
  int attack;
  player_tag player;
  std::string word;
  std::array<std::string, 12> letters;
  int left, tick_ms, qx, qframe, qangle, radius, wave, side, timer, launched, hits, over_timer;
  float qy, alpha, spin;
  std::vector<star_tag> stars;
  std::vector<lbee_tag> lbees;
  std::vector<abee_tag> abees;
  std::vector<laser_tag> lasers;
  std::vector<particle_tag> particles;
  std::vector<explosion_tag> explosions;
  std::vector<rocket_tag> rockets;
  std::vector<smoke_tag> smoke;

  static snapshot take() {
    // Filled by position, so this order has to match the fields' declarations. Many neighbours are
    // ints, and two swapped ones would still compile.
    return {game_mode,
            play_phase,
            pointer_x,
            pointer_y,
            game_input().pointer_x,
            game_input().pointer_y,
            attack_mode,
            the_player,
            hidden_word,
            word_letters,
            letters_left,
            time_tick_ms,
            queen_x,
            queen_frame,
            queen_angle,
            swarm_radius,
            attack_wave,
            abee_side,
            abee_timer,
            abee_launched,
            wave_hits,
            game_over_timer,
            queen_y,
            swarm_alpha,
            swarm_spin,
            copy_list(star_list),
            copy_list(lbee_list),
            copy_list(abee_list),
            copy_list(laser_list),
            copy_list(particle_list),
            copy_list(explosion_list),
            copy_list(rocket_list),
            copy_list(smoke_list)};
  }

  void put() const {
    game_mode = mode;
    play_phase = phase;
    pointer_x = px;
    pointer_y = py;
    // A blank input first, so no press left from an earlier frame carries over; only the pointer's
    // position is put back.
    game_input() = input_state{};
    game_input().pointer_x = pointer_gx;
    game_input().pointer_y = pointer_gy;
    attack_mode = attack;
    the_player = player;
    hidden_word = word;
    word_letters = letters;
    letters_left = left;
    time_tick_ms = tick_ms;
    queen_x = qx;
    queen_frame = qframe;
    queen_angle = qangle;
    swarm_radius = radius;
    attack_wave = wave;
    abee_side = side;
    abee_timer = timer;
    abee_launched = launched;
    wave_hits = hits;
    game_over_timer = over_timer;
    queen_y = qy;
    swarm_alpha = alpha;
    swarm_spin = spin;
    put_list(star_list, stars);
    put_list(lbee_list, lbees);
    put_list(abee_list, abees);
    put_list(laser_list, lasers);
    put_list(particle_list, particles);
    put_list(explosion_list, explosions);
    put_list(rocket_list, rockets);
    put_list(smoke_list, smoke);
    seed_rnd(SEED);
  }
};

std::map<scene, snapshot> scenes;

// A frame as the game plays it while the scenes are made: drawn, as a
// presented frame is, before the next (the calls would pile up otherwise).
void play_frame() {
  draw_frame();
  frame_raster().finish();
}

// A new game as the title menu starts it, played until the ring has settled.
void new_game(int attack) {
  reset_game_state();
  read_short_words();
  read_long_words();
  attack_mode = attack;
  seed_rnd(SEED);
  the_player = player_tag{};
  player_tag::reset(true);
  star_tag::create_all(290);
  game_mode = MODE_PLAY;
  for (int i = 0; i < 100; ++i) play_frame();
  if (swarm_radius != 120) throw std::runtime_error("the ring did not settle");
}

// Lands a shot straight on the bee with this letter, without aiming or clicking. The match is
// exact, and a letter that no bee carries does nothing.
void shoot_letter(const std::string& letter) {
  lbee_list.walk([&letter](lbee_tag& bee) {
    if (bee.letter != letter) return;
    letter_shot shot;
    shot.hit_bee(bee);
    shot.finish();
  });
}

// Shoots an attack bee now and then, so the wave comes with explosions and
// particles; keeps the state where the most bees are alive.
snapshot wave_peak() {
  new_game(1);
  // A wrong guess brings on the wave in this attack mode, so the first letter not in the word is
  // shot: for CABIN, A, B and C are passed over and D is taken.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (hidden_word.find(c) == std::string::npos) {
      shoot_letter(std::string(1, c));
      break;
    }
  if (!attack_wave) throw std::runtime_error("no attack wave");
  // Taken before the loop, so there is a state to return even if no later frame is kept.
  snapshot best = snapshot::take();
  int best_score = -1;
  for (int f = 0; f < 2400 && attack_wave && game_mode == MODE_PLAY; ++f) {
    if (f % 64 == 0) {
      // Every bee with y under 380 overwrites the pointer, so the last such one in the list is
      // aimed at. With none, the click goes to where the pointer already was.
      abee_list.each([](const abee_tag& bee) {
        if (bee.y < 380) {
          game_input().pointer_x = static_cast<int>(bee.x);
          game_input().pointer_y = static_cast<int>(bee.y);
        }
      });
      game_input().press_mouse(1);
    }
    play_frame();
    // The weights rank bees first, then explosions, then particles: 12 bees, 3 explosions and 30
    // particles score 120330, more than the 115000 of 11 bees and 50 explosions. Equal scores keep
    // the earlier frame.
    const int score = abee_list.size() * 10000 + explosion_list.size() * 100 + particle_list.size();
    if (game_mode == MODE_PLAY && score > best_score) {
      best_score = score;
      best = snapshot::take();
    }
  }
  return best;
}

// Every letter guessed: the rockets fly; keeps the state with the longest trails.
snapshot rockets_finish() {
  new_game(0);
  const std::string word = hidden_word;
  for (const char c : word) shoot_letter(std::string(1, c));
  play_frame();
  if (play_phase != PHASE_ROCKETS) throw std::runtime_error("the rockets did not start");
  snapshot best = snapshot::take();
  while (play_phase == PHASE_ROCKETS) {
    play_frame();
    // The phase is checked again because the frame just played may have ended it. With >= the
    // latest of equally long trails is kept.
    if (play_phase == PHASE_ROCKETS && smoke_list.size() >= static_cast<int>(best.smoke.size()))
      best = snapshot::take();
  }
  return best;
}

// Every list as long as the rules let it get at once: 290 stars, the 26
// letter bees, the whole wave of 100 attack bees at full size, a laser every
// frame for a laser's 25 frames, an explosion every frame for an explosion's
// 100 frames, their 10 particles each, and both rockets' 80-frame trails.
snapshot worst_case(const snapshot& wave) {
  snapshot s = wave;
  // take() reads the live game here, not the wave, so the caller has to start a new game just
  // before this call, as start_bench_game does.
  s.lbees = snapshot::take().lbees;  // the ring as it stood before the wave
  // Pads up to 100 from however many the wave holds; i counts only the added bees. The remainders
  // spread them out: i = 12 gives x = 20 + 636 % 600 = 56 and y = 60 + 444 % 300 = 204.
  for (int i = 0; static_cast<int>(s.abees.size()) < 100; ++i) {
    abee_tag bee{};
    bee.x = static_cast<float>(20 + (i * 53) % 600);
    bee.y = static_cast<float>(60 + (i * 37) % 300);
    bee.angle = static_cast<float>((i * 29) % 360);
    bee.alpha = 1.0f;
    bee.scale = 0.8f;
    bee.speed = 1.0f;
    bee.fr_ctr = i % 3;
    s.abees.push_back(bee);
  }
  // Each added laser is 0.04 fainter than the one before, as if fired a frame earlier: i = 0 has
  // alpha 1.0 and i = 24 would have 0.04.
  for (int i = 0; static_cast<int>(s.lasers.size()) < 25; ++i) {
    laser_tag l{};
    l.x = static_cast<float>(100 + i * 17);
    l.sy = 440.0f - static_cast<float>(i) * 12.0f;
    l.ey = 120.0f;
    l.alpha = 1.0f - 0.04f * static_cast<float>(i);
    s.lasers.push_back(l);
  }
  for (int i = 0; static_cast<int>(s.explosions.size()) < 100; ++i) {
    explosion_tag e{};
    e.x = static_cast<float>(30 + (i * 61) % 580);
    e.y = static_cast<float>(40 + (i * 43) % 400);
    e.scale1 = 1.0f - 0.02f * static_cast<float>(i % 50);
    e.scale2 = 0.1f + 0.01f * static_cast<float>(i);
    e.alpha = 1.0f - 0.01f * static_cast<float>(i);
    e.angle1 = static_cast<float>(i * 5);
    e.angle2 = i * 15;
    s.explosions.push_back(e);
  }
  for (int i = 0; static_cast<int>(s.particles.size()) < 1000; ++i) {
    particle_tag p{};
    p.x = static_cast<float>(5 + (i * 7) % 630);
    p.y = static_cast<float>(5 + (i * 11) % 470);
    p.xstp = 0.5f;
    p.ystp = -1.0f;
    p.scale = 0.1f + 0.3f * static_cast<float>(i % 10) / 10.0f;
    p.angle = static_cast<float>((i * 15) % 360);
    p.frame = 3 + i % 2;
    s.particles.push_back(p);
  }
  for (int r = 0; r < 2; ++r) {
    rocket_tag rocket{};
    rocket.x = 200.0f + 240.0f * static_cast<float>(r);
    rocket.y = 300.0f;
    s.rockets.push_back(rocket);
  }
  // Even i trails the first rocket and odd i the second, while i / 2 stands for the puff's age.
  // For i = 21 the age is 10: x 450, y 415, alpha 0.7, hue 50, scale 0.6.
  for (int i = 0; static_cast<int>(s.smoke.size()) < 160; ++i) {
    smoke_tag puff{};
    puff.x = 200.0f + 240.0f * static_cast<float>(i % 2) + static_cast<float>(i / 2);
    puff.y = 440.0f - 2.5f * static_cast<float>(i / 2);
    puff.alpha = 0.8f - 0.01f * static_cast<float>(i / 2);
    puff.hue = std::min(255, 5 * (i / 2));
    puff.scale = std::min(1.0f, 0.2f + 0.04f * static_cast<float>(i / 2));
    puff.angle = static_cast<float>(i * 5);
    s.smoke.push_back(puff);
  }
  return s;
}

snapshot title_menu() {
  reset_game_state();
  read_short_words();
  read_long_words();
  seed_rnd(SEED);
  the_player = player_tag{};
  player_tag::reset(true);
  star_tag::create_all(290);
  game_mode = MODE_TITLE;
  move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
  for (int i = 0; i < 10; ++i) play_frame();
  return snapshot::take();
}

}  // namespace

void start_bench_game() {
  static bool started = false;
  if (started) return;
  started = true;
#ifdef GLYPHFALL_BUILD_DIR
  std::filesystem::current_path(GLYPHFALL_BUILD_DIR);  // data/ with the sounds
#endif
  start_headless_media();
  music_channel = alloc_channel();

  scenes[scene::title] = title_menu();
  new_game(0);
  scenes[scene::live_play] = snapshot::take();
  scenes[scene::attack_wave] = wave_peak();
  new_game(1);
  scenes[scene::worst_case] = worst_case(scenes[scene::attack_wave]);
  scenes[scene::rockets] = rockets_finish();
}

void restore_scene(scene which) { scenes.at(which).put(); }

void run_frame(scene which) {
  draw_frame();
  // Live play draws no rockets or smoke; the worst case has them all at once.
  if (which == scene::worst_case) {
    // Smoke goes first, so the rockets are drawn over their trails.
    smoke_tag::update_all();
    rocket_tag::update_all();
  }
  frame_raster().finish();  // the drawing itself, in bands
}

std::vector<draw_call> calls_drawn_in(scene which) {
  struct list_recorder : draw_recorder {
    std::vector<draw_call> calls;
    void drawn(const draw_call& call) override { calls.push_back(call); }
  } rec;
  start_bench_game();
  restore_scene(which);
  frame_raster().recorder = &rec;
  run_frame(which);
  // rec ends with this function, so the raster must not be left pointing at it.
  frame_raster().recorder = nullptr;
  return rec.calls;
}

std::string scene_counts(scene which) {
  // Counted from the stored snapshot, so the label shows the state before the timed frame, however
  // many frames have run.
  const snapshot& s = scenes.at(which);
  return "stars " + std::to_string(s.stars.size()) + " lbees " + std::to_string(s.lbees.size()) + " abees " +
         std::to_string(s.abees.size()) + " lasers " + std::to_string(s.lasers.size()) + " particles " +
         std::to_string(s.particles.size()) + " explosions " + std::to_string(s.explosions.size()) +
         " rockets " + std::to_string(s.rockets.size()) + " smoke " + std::to_string(s.smoke.size());
}
