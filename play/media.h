// The game's pictures, font and sounds, and the two routines that make sound.
#pragma once

#include "platform/platform.h"

extern Image img_flame, img_pause_shot, img_backdrop, img_honeycomb;
extern Image img_rocket, img_star, img_crosshair, img_ring, img_queen, img_sprites, img_orbs;
extern Image img_title, img_logo;
extern Font main_font;
extern Sound snd_shoot, snd_beehit, snd_rocket, snd_good, snd_wrong, snd_flyout, snd_dive, snd_explode,
    snd_menu;
extern Channel music_channel;

// Creates the blank images with their sizes, frames and handles.
void create_blank_images();
void load_media();
void play_sfx(const Sound& snd);
// The music tracks, numbered as play_music takes them.
enum music_track_number : int {
  TRACK_ROUND = 1,      // guessit.ogg, looping: the round's theme
  TRACK_ATTACK = 2,     // attack.ogg, once: an attack wave
  TRACK_ROUND_END = 3,  // destroy.ogg, looping: the rockets and the tally
  TRACK_TITLE = 4,      // thebees.ogg, looping: the splash and the title
};
void play_music(int track);
// The track last started by play_music (0 before any).
int current_music_track();
// Back to no track started (the channel itself is left alone).
void reset_music_track();
