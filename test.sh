#!/usr/bin/env bash
# Sets up, builds and runs every test of Glyphfall (the window tests start
# their own Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHFALL_TESTS=ON -DGLYPHFALL_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)" "$@"
