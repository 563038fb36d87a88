// What changed in the input state across one call into a backend, as the
// events that make the same change, and those events applied again.
#pragma once

#include <vector>

#include "platform/input/input.h"
#include "platform/input/script.h"

std::vector<script_event> input_changes(const input_state& before, const input_state& after);
void apply_input_event(input_state& in, const script_event& e);
