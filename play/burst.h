// An explosion with its shower of particles: what every hit leaves behind.
#pragma once

struct burst_look {
  int small;           // explosion_tag's small flash (1) or the large one (0)
  int particles;       // how many
  int particle_frame;  // their sprite
};

constexpr burst_look BEE_BURST{1, 10, 4};     // a bee shot, or one striking the ship
constexpr burst_look LETTER_BURST{1, 10, 3};  // a guessed letter's cell
constexpr burst_look QUEEN_BURST{0, 20, 4};   // the rockets reach the queen
constexpr burst_look SHIP_BURST{0, 20, 3};    // the ship blown up

void burst(float x, float y, burst_look look);
