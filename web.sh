#!/usr/bin/env bash
# The browser version of Glyphfall.
#   ./web.sh              build it into build-web/ (installing what it needs) and
#                         the deployable copy into build-web/dist/
#   ./web.sh serve [PORT] serve build-web/dist/ on http://127.0.0.1:PORT/ (8080)
#   ./web.sh test         build it and run its tests (node and headless Chromium)
set -euo pipefail
cd "$(dirname "$0")"
export NODE_PATH=/usr/share/nodejs
out=build-web

build() {
  tools/setup-web-debian "$1"
  web/build-deps.sh "$out/deps"
  # The tests build with warnings as errors, as the desktop's CI build does.
  emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DGLYPHFALL_WERROR="$([ "$1" = test ] && echo ON || echo OFF)" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" >/dev/null
  cmake --build "$out" -j"$(nproc)"
  web/make-dist.sh "$out"
}

case "${1:-build}" in
  build) build build ;;
  serve)
    [ -f "$out/dist/glyphfall.wasm" ] || build build
    exec python3 web/serve.py "$out/dist" "${2:-8080}"
    ;;
  test)
    build test
    web/test/run.sh "$out"
    ;;
  *) echo "usage: ./web.sh [build | serve [PORT] | test]" >&2; exit 2 ;;
esac
