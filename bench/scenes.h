// Canned scenes for the frame benchmarks. Each is reached by playing the
// real game in-process (headless platform, fixed seed, input pressed the way
// a player would), and kept as a snapshot of the game's state that a
// benchmark puts back before the frames it times.
#pragma once

#include <string>
#include <vector>

#include "platform/raster/raster.h"

enum class scene { title, live_play, attack_wave, rockets, worst_case };

// Starts the headless platform and loads the media (once per process).
void start_bench_game();
// Puts the scene's state back, ready for its next frame.
void restore_scene(scene which);
// One whole frame without presenting it: backdrop, the mode's handler, the
// pause check and the status bar, as the frame loop runs them.
void run_frame(scene which);
// Every call the scene's next frame draws, in order.
std::vector<draw_call> calls_drawn_in(scene which);
// What a scene holds, for the benchmark's label.
std::string scene_counts(scene which);
