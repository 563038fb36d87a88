// The verdict on one entry: its recording replayed by the game itself, the
// score the replay reaches taken, nothing the client said about it.
#pragma once

#include <string>

#include "board/entry.h"
#include "board/replay_child.h"

verdict verify_entry(const std::string& game, const verification_job& job, const replay_limits& limits);

// The verdict on a finished replay of a daily game of date (apart, for tests).
verdict judge_replay(const replay_run& run, const std::string& date);
