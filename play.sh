#!/usr/bin/env bash
# Sets up, builds and starts Glyphfall (full screen; pass --windowed for a window).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DGLYPHFALL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target glyphfall
exec build/glyphfall "$@"
