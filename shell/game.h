// The main program: start-up, the frame loop and the exit path.
#pragma once

// Presentation and joystick settings; nothing in the game changes them.
constexpr int vsync_enabled = 0;
constexpr float joy_left_value = -1.0f, joy_right_value = 1.0f, joy_up_value = -1.0f, joy_down_value = 1.0f;

// Runs the game from start-up to the exit path; never returns.
[[noreturn]] void run_game();
void start_up();
// Start-up seeds the random sequence with this instead of the clock.
void fix_random_seed(unsigned seed);
// One pass of the frame loop; false once the loop should end.
bool frame_loop_step();
// The frame loop's drawing of one frame, everything but presenting it.
void draw_frame();
[[noreturn]] void exit_path();
void joy_to_mouse();
// Presents the frame drawn, paced as the game is.
void present_frame();
// Polls until the application is no longer suspended (the music plays on).
void wait_until_resumed();
// The frame loop's wait: the music pauses while the application is suspended.
void wait_while_suspended();
// The pause trigger, tested after the mode handler ran.
void check_pause_inputs();
// What the pause inputs do to a round: the pause menu over a shot of the frame.
void pause_round();
