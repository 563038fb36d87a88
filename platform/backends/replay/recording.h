// A recording of one run: everything the game read from outside, frame by
// frame, and a digest of the game's state every 60 frames. Plain text:
//
//   glyphfall-recording 1            the format (always the first line)
//   version 1.0.0                    the game that made it
//   daily 2025-03-14                 the daily challenge played (none in
//                                    other runs)
//   speed 75                         the run's speed, percent of the normal
//                                    pace (none at 100)
//   keys game_mode play_phase ...    the state keys the digests hash, in order
//   0 seed 81234                     the random seed the game used
//   0 options 0 1 10 10              the menu's options the run started with
//   0 clock 81234                    the frame's clock readings, in order, when
//                                    they differ from the last reading
//   0 read file 1                    a reading from the game's own files
//   12 click left                    input as in a headless script: delivered
//                                    at the start of frame 12
//   41 during move 20 30             input that arrived while frame 41 was
//                                    being presented
//   41 after click left              input that arrived after frame 41 was
//                                    presented, before frame 42 began
//   41 after close                   the window was asked to close
//   300 suspended 37                 the frame's suspension checks: 37 said
//                                    suspended before one said not
//   300 playing 1                    a channel's playing state the game read
//   59 digest 1a2b3c4d ...           after frame 59: one hash per key
//   3600 end                         the run presented 3600 frames
//
// Frames never decrease from line to line. Nothing in a recording names a
// path or a command: every line is a known word and numbers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/script.h"

constexpr int RECORDING_FORMAT = 1;
constexpr int DIGEST_EVERY = 60;
// What a real run could have: lines of a few KB, six hours of frames at 60 a
// second, and suspensions adding up to a day of 1 ms checks.
constexpr std::size_t MAX_RECORDING_LINE = 4096;
constexpr long MAX_RECORDED_FRAMES = 6L * 60 * 60 * 60;
constexpr long long MAX_SUSPENDED_CHECKS = 24LL * 60 * 60 * 1000;

enum class file_reading { type, opened, integer, writable, folder };

struct recorded_frame {
  std::vector<script_event> at_start;  // delivered as the frame starts
  std::vector<script_event> during;    // delivered as the frame's presenting ends
  std::vector<script_event> after;     // delivered at the next call after that
  std::vector<int> clock;              // readings, in order (empty: as before)
  std::vector<int> suspended_runs;     // checks that said suspended before each that said not
  std::vector<bool> playing;           // channel_playing readings, in order
  std::vector<std::pair<file_reading, int>> reads;
  std::vector<std::uint32_t> digest;  // one hash per key (empty: none here)
};

struct recording {
  std::string version;
  std::string daily;  // the daily challenge's date; empty for a normal game
  int speed = 100;    // percent of the normal pace
  std::vector<std::string> keys;
  std::optional<std::uint32_t> seed;
  std::optional<std::vector<int>> options;  // none in recordings made before they were kept
  std::map<long, recorded_frame> frames;
  long end_frame = -1;   // frames the run presented; -1 when the run was cut off
  long last_frame = -1;  // the last frame any line names
};

struct parsed_recording {
  recording rec;
  std::string error;  // "line N: why"; empty when the whole file was good
  // The last line, cut off in its middle (a write that failed), is left out
  // with the last frame the lines before it name; 0 when nothing was cut.
  int cut_line = 0;
};

// Whether a recording's options line holds options the game can start with.
using options_check = bool (*)(const std::vector<int>& options);

// options_ok: none takes any options line of numbers.
parsed_recording parse_recording(const std::string& text, options_check options_ok = nullptr);

// Lines as the recorder writes them (without the frame and newline).
std::string event_words(const script_event& e);
const char* file_reading_word(file_reading what);
// 32-bit FNV-1a: a state value's hash in a digest.
std::uint32_t digest_hash(const std::string& text);
