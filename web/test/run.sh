#!/usr/bin/env bash
# Runs the browser build's tests: node-headless traces against the desktop
# program's, and the page in headless Chromium. The desktop program is
# GLYPHFALL_NATIVE, or build-test/glyphfall or build/glyphfall when built,
# or else built here.
# Usage: web/test/run.sh WEB_BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/../.."
export GLYPHFALL_WEB_BUILD=$(realpath "$1")
if [ -z "${GLYPHFALL_NATIVE:-}" ]; then
  for candidate in build-test/glyphfall build/glyphfall; do
    [ -x "$candidate" ] && { GLYPHFALL_NATIVE=$(realpath "$candidate"); break; }
  done
fi
if [ -z "${GLYPHFALL_NATIVE:-}" ]; then
  tools/setup-debian play
  cmake -S . -B build-web-native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHFALL_TESTS=OFF >/dev/null
  cmake --build build-web-native -j"$(nproc)" --target glyphfall
  GLYPHFALL_NATIVE=$(realpath build-web-native/glyphfall)
fi
export GLYPHFALL_NATIVE
exec node --test --test-concurrency=1 web/test/trace.test.mjs web/test/browser.test.mjs web/test/phone.test.mjs \
  web/test/life.test.mjs web/test/deploy.test.mjs web/test/sound.test.mjs \
  web/test/daily.test.mjs web/test/games.test.mjs web/test/watch.test.mjs
