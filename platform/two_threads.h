// Runs two pieces of work at once: one on a helper thread kept for the
// purpose, one on the caller's thread. With a single core, or while the
// helper cannot get a core in time, both run on the caller, one after the
// other.
#pragma once

#include <functional>

// Returns when both are done. Calls from several threads take turns.
void run_side_by_side(const std::function<void()>& first, const std::function<void()>& second);
