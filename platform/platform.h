// The services the game stands on. The game includes this header and nothing
// else of the platform; everything behind it (SDL2, libpng, FreeType, vorbis)
// stays inside platform/.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct image;
struct image_font;
struct sound;
struct channel;
struct stream;

using Image = std::shared_ptr<image>;
using Font = std::shared_ptr<image_font>;
using Sound = std::shared_ptr<sound>;
using Channel = std::shared_ptr<channel>;
using Stream = std::shared_ptr<stream>;

// ---- Display -------------------------------------------------------------
// depth != 0 asks for full screen; flag 2 asks for a back buffer.
bool open_graphics(int width, int height, int depth, int hertz, int flags);
void cls();
// sync 1: present on the vertical blank; -1: pace to the hertz given to
// open_graphics.
void flip(int sync);
// On (as at the start), a frame paced to the hertz is shown as close to its
// moment as the machine allows, spinning out the last fraction of a
// millisecond; off, it only sleeps to it, and a screen left waiting for the
// player gives the processor back.
void pace_closely(bool on);
int graphics_width();
int graphics_height();

// ---- Images ---------------------------------------------------------------
constexpr int MASKEDIMAGE = 1;
constexpr int DYNAMICIMAGE = 8;
constexpr int DEFAULT_IMAGE_FLAGS = -1;  // the flags set by auto_image_flags

Image create_image(int width, int height, int frames = 1, int flags = DEFAULT_IMAGE_FLAGS);
// source: a file path, or "embedded::<name>" for a file carried in the program.
// Returns null when the picture cannot be read.
Image load_image(const std::string& source, int flags = DEFAULT_IMAGE_FLAGS);
void auto_image_flags(int flags);
void auto_mid_handle(bool on);
void mid_handle_image(const Image& img);
void grab_image(const Image& img, int x, int y, int frame = 0);

// ---- 2D drawing state and drawing ----------------------------------------
constexpr int MASKBLEND = 1;
constexpr int ALPHABLEND = 3;
constexpr int LIGHTBLEND = 4;

void set_blend(int mode);
void set_color(int r, int g, int b);
void set_alpha(float a);
void set_rotation(float degrees);
void set_scale(float sx, float sy);
void set_transform(float degrees, float sx, float sy);
void draw_image(const Image& img, float x, float y, int frame = 0);
void draw_line(float x1, float y1, float x2, float y2, bool include_end = true);
void draw_rect(float x, float y, float w, float h);

// ---- Text -------------------------------------------------------------------
constexpr int SMOOTHFONT = 4;
Font load_image_font(const std::string& source, int size, int style = SMOOTHFONT);
void set_image_font(const Font& font);
void draw_text(const std::string& text, float x, float y);
int text_width(const std::string& text);
int text_height(const std::string& text);

// ---- Collision ----------------------------------------------------------------
bool images_collide(const Image& img1, int x1, int y1, int frame1, const Image& img2, int x2, int y2,
                    int frame2);

// ---- Sound -------------------------------------------------------------------
constexpr int LOOPING_SOUND = 1;
// Never null: a file that cannot be used gives a sound that plays silently
// and reports not playing.
Sound load_sound(const std::string& path, int flags = 0);
// Notes which of the sound files the game will load later are missing, so
// that every missing sound is told in one line, naming the folder.
void look_for_sound_files(const std::vector<std::string>& paths);
Channel alloc_channel();
Channel cue_sound(const Sound& snd);
void set_channel_volume(const Channel& ch, float volume);
void resume_channel(const Channel& ch);
void pause_channel(const Channel& ch);
void stop_channel(const Channel& ch);
bool channel_playing(const Channel& ch);
float channel_volume(const Channel& ch);
// The stem of the file a sound was loaded from ("shoot" for data\shoot.ogg).
std::string sound_name(const Sound& snd);
std::string channel_sound_name(const Channel& ch);
// The player's mute key silences sound and music without touching any volume.
void toggle_mute();
bool sound_muted();

// ---- Input ---------------------------------------------------------------------
// Hit counters count presses since the last reading and are cleared by it.
// Windows virtual-key codes of the keys the game reads.
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_RETURN = 13;  // Return and the keypad's Enter
constexpr int KEY_UP = 38;
constexpr int KEY_DOWN = 40;
constexpr int KEY_F1 = 112;
constexpr int KEY_LEFT_CTRL = 162;
// The stick or D-pad pushed fully up or down: a press of these, once per push.
constexpr int JOY_PUSHED_UP = 11;
constexpr int JOY_PUSHED_DOWN = 12;
// A game controller's Back (Select) button; past a plain joystick's usual buttons.
constexpr int JOY_BACK = 15;
int key_hit(int vk);
int mouse_hit(int button);
int mouse_x();
int mouse_y();
void move_mouse(int x, int y);
void hide_mouse();
void flush_keys();
void flush_mouse();
// Forgets the pending joystick button presses (flush_keys and flush_mouse leave them).
void flush_joy();
int joystick_count();
int joy_hit(int button, int port = 0);
float joy_x(int port = 0);
float joy_y(int port = 0);
// Both process pending system events.
bool app_suspended();
bool app_terminate();

// ---- Time and randomness -----------------------------------------------------
int millisecs();
void delay_ms(int ms);
void seed_rnd(std::uint32_t seed);
// Seeds the random sequence with a seed the game made itself (a daily
// challenge's), which a recording need not keep.
void reseed_rnd(std::uint32_t seed);
double rnd(double a, double b);
double sin_deg(double degrees);
double cos_deg(double degrees);

// Input, drawing state and the random sequence back to their start (a game
// starting over: the display, images and sounds stay).
void reset_platform_state();

// ---- Files -------------------------------------------------------------------
// Paths may use '\' as the separator, as the game writes them.
int file_type(const std::string& path);  // 0 nothing, 1 file, 2 directory
// Null for anything but a regular file that can be read.
Stream open_read(const std::string& path);
// Writes go to a new file of a name of its own beside the target, which
// close_stream renames over it, so the old file stays whole until the new one
// is complete. A link at path is followed: its target is the file replaced.
// Null when path holds anything but a regular file. Until close_stream, other
// runs wait to write a file in the same folder, so a reading made after
// open_write is still true when the new file lands.
Stream open_write(const std::string& path);
int read_int(const Stream& s);
void write_int(const Stream& s, int value);
// False when anything written to the stream failed to reach the disk.
bool close_stream(const Stream& s);
// The player's own folder for the game's files, $XDG_DATA_HOME/glyphfall
// (~/.local/share/glyphfall by default), made when missing. Empty when there
// is none to be had.
std::string user_data_folder();
// Where the player's settings file belongs ($XDG_CONFIG_HOME/glyphfall/, or
// %APPDATA%\Glyphfall\ on Windows), with its last '/'; not made here. Empty
// when there is none.
std::string player_settings_folder();
// The player's folder for what need not follow them to another computer (the
// recordings): user_data_folder() on Linux, %LOCALAPPDATA%\Glyphfall\ on
// Windows.
std::string player_local_folder();
// True when the file at path (after links) can be made or replaced: its
// folder exists and new files can be made in it.
bool file_replaceable(const std::string& path);
// Why the last file service that failed did so, naming the path.
std::string file_error();

// ---- Process -----------------------------------------------------------------
// The date of the daily challenge this run plays, YYYY-MM-DD, as the command
// line asked or the recording replayed says; empty in normal play.
std::string daily_date();
void set_app_title(const std::string& title);
std::span<const std::uint8_t> embedded_file(const std::string& name);
std::vector<std::string> embedded_file_names();
// Runs the hooks registered with at_program_end, then ends with exit code 0
// (or the status an output failure set).
[[noreturn]] void end_program();
void at_program_end(void (*hook)());
// Frames presented so far (the number of the frame being drawn).
long frames_presented();
