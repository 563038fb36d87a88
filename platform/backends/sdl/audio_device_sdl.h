// The SDL audio device, fed by the host's mixer.
#pragma once

#include "platform/backends/backend_host.h"

// Opens the device; with no usable device the mixer still runs, silently,
// and false is returned.
bool audio_device_open(backend_host& host);
// Opens it on a thread of its own, so the window's first frame need not wait.
void audio_device_open_soon(backend_host& host);
void audio_device_close();
