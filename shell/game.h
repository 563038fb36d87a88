// The main program: start-up, the frame loop and the exit path.
#pragma once

// Runs the game from start-up to the exit path; never returns.
[[noreturn]] void run_game();
void start_up();
// The headless platform with the display open and the media loaded, and no
// frame loop: what tests and benchmarks play on.
void start_headless_media();
// Start-up seeds the random sequence with this instead of the clock.
void fix_random_seed(unsigned seed);
// One pass of the frame loop; false once the loop should end.
bool frame_loop_step();
// The frame loop's drawing of one frame, everything but presenting it.
void draw_frame();
[[noreturn]] void exit_path();
void joy_to_mouse();
void wait_while_suspended();
// The pause trigger, tested after the mode handler ran.
void check_pause_inputs();
