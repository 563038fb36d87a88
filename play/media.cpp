/*
 * Fills the shared images, font and sounds, and starts effects and music. create_blank_images has
 * to run before load_media, which paints the sprite sheet on the screen and copies each picture's
 * frames from there into the blanks. Effects and music are both cued first, given their volume and
 * only then resumed, so that nothing starts at the wrong level.
 */
#include "play/media.h"

#include "play/sound_log.h"
#include "play/sprite_sheet.h"
#include "play/state.h"

Image img_flame, img_pause_shot, img_backdrop, img_honeycomb;
Image img_rocket, img_star, img_crosshair, img_ring, img_queen, img_sprites, img_orbs;
Image img_title, img_logo;
Font main_font;
Sound snd_shoot, snd_beehit, snd_rocket, snd_good, snd_wrong, snd_flyout, snd_dive, snd_explode, snd_menu;
Channel music_channel;

namespace {
// The track last started, 1 to 4, or 0 for none. Stopping music_channel elsewhere does not clear
// it.
int music_track = 0;

struct track_file {
  const char* path;
  int flags;
};
const track_file tracks[] = {{"data\\guessit.ogg", LOOPING_SOUND},
                             {"data\\attack.ogg", 0},
                             {"data\\destroy.ogg", LOOPING_SOUND},
                             {"data\\thebees.ogg", LOOPING_SOUND}};

Image blank_for(sheet_picture picture) {
  const sheet_rect& r = sprite_sheet[picture];
  return create_image(r.width, r.height, r.frames);
}

void grab_frames(const Image& img, sheet_picture picture) {
  const sheet_rect& r = sprite_sheet[picture];
  // Frame i starts step * i pixels to the right of frame 0: the queen's last frame is grabbed from
  // x 274 + 95 * 2 = 464.
  for (int i = 0; i < r.frames; ++i) grab_image(img, r.x + r.step * i, r.y, i);
}
}  // namespace

void create_blank_images() {
  img_flame = blank_for(SHEET_FLAME);
  img_pause_shot = create_image(640, 480, 1);
  img_backdrop = create_image(640, 480, 1);
  img_honeycomb = blank_for(SHEET_HONEYCOMB);
  // Images made between the two calls are placed and turned by their middle. The flame, made
  // before them, is placed by its corner, and so the ship draws it 5 pixels to the left, half its
  // width.
  auto_mid_handle(true);
  img_rocket = blank_for(SHEET_ROCKET);
  img_star = blank_for(SHEET_STAR);
  img_crosshair = blank_for(SHEET_CROSSHAIR);
  img_ring = blank_for(SHEET_FIRE_RING);
  img_queen = blank_for(SHEET_QUEEN);
  img_sprites = blank_for(SHEET_SMALL_SPRITES);
  img_orbs = blank_for(SHEET_ORBS);
  auto_mid_handle(false);
}

void load_media() {
  main_font = load_image_font("embedded::font.ttf", 22, SMOOTHFONT);
  set_image_font(main_font);
  img_backdrop = load_image("embedded::backdrop.png");
  img_title = load_image("embedded::title.png");
  const Image sheet = load_image("embedded::sprites.png");
  // The sheet is drawn at 0, 0 so that the table's coordinates are also screen coordinates.
  // Anything else drawn before the last grab could end up in the pictures.
  cls();
  draw_image(sheet, 0, 0, 0);
  grab_frames(img_star, SHEET_STAR);
  grab_frames(img_rocket, SHEET_ROCKET);
  grab_frames(img_crosshair, SHEET_CROSSHAIR);
  grab_frames(img_flame, SHEET_FLAME);
  grab_frames(img_ring, SHEET_FIRE_RING);
  grab_frames(img_sprites, SHEET_SMALL_SPRITES);
  grab_frames(img_honeycomb, SHEET_HONEYCOMB);
  grab_frames(img_queen, SHEET_QUEEN);
  grab_frames(img_orbs, SHEET_ORBS);
  std::vector<std::string> track_paths;
  for (const track_file& t : tracks) track_paths.push_back(t.path);
  look_for_sound_files(track_paths);
  snd_shoot = load_sound("data\\shoot.ogg", 0);
  snd_beehit = load_sound("data\\beehit.ogg", 0);
  snd_rocket = load_sound("data\\rocket.ogg", 0);
  snd_good = load_sound("data\\good.ogg", 0);
  snd_wrong = load_sound("data\\wrong.ogg", 0);
  snd_flyout = load_sound("data\\flyout.ogg", 0);
  snd_dive = load_sound("data\\dive.ogg", 0);
  snd_explode = load_sound("data\\explode.ogg", 0);
  snd_menu = load_sound("data\\menu.ogg", 0);
  mid_handle_image(img_title);
}

void play_sfx(const Sound& snd) {
  const Channel channel = cue_sound(snd);
  set_channel_volume(channel, sound_volume);
  resume_channel(channel);
  // The effect is logged whatever its volume, even at 0.
  log_sound(sound_name(snd), sound_volume);
}

void play_music(int track) {
  // The table is indexed by track - 1, so 0 or a number above 4 would read outside it.
  if (track < TRACK_ROUND || track > TRACK_TITLE) return;
  const Sound music = load_sound(tracks[track - 1].path, tracks[track - 1].flags);
  // The old channel is overwritten here, so a caller that wants the previous track silenced has to
  // stop music_channel before the call.
  music_channel = cue_sound(music);
  set_channel_volume(music_channel, music_volume);
  resume_channel(music_channel);
  music_track = track;
}

int current_music_track() { return music_track; }
void reset_music_track() { music_track = 0; }
