// The card listing every control, opened with F1 or a gamepad's Back: a
// round pauses under it, and any key or click closes it without acting.
#pragma once

bool controls_card_shown();
// Before the mode handler: a press closes the card shown, and while it shows
// the game reads no input.
void controls_card_input();
// After the mode handler: F1 or Back opens the card, pausing a round with
// pause_round as the pause inputs do.
void check_controls_card_inputs(void (*pause_round)());
// Over the finished frame, while the card shows.
void draw_controls_card();
// A game starting over starts without it.
void close_controls_card();
