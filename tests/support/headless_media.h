// The headless platform with the display open and the media loaded, and no
// frame loop: what tests and benchmarks play on.
#pragma once

void start_headless_media();
