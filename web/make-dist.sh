#!/usr/bin/env bash
# Makes BUILD/dist: only the files the page downloads, each beside its
# brotli and gzip copies, and a service worker naming this build's version
# and files.
# Usage: web/make-dist.sh BUILD_FOLDER
set -euo pipefail
build=$1
dist=$build/dist
files=(index.html page.js fit.js storage.js games.js watch.js touch.js gamepad.js audio.js mixer-worklet.js manifest.webmanifest
       glyphfall.js glyphfall.wasm glyphfall.data icon.png icon-128.png icon-256.png)
rm -rf "$dist"
mkdir -p "$dist"
for f in "${files[@]}"; do cp "$build/$f" "$dist/$f"; done
version=$(cd "$dist" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf "'%s', " "${files[@]}")
sed -e "s|^const VERSION = .*|const VERSION = '$version';|" \
    -e "s|^const FILES = .*|const FILES = ['./', ${list%, }];|" "$build/sw.js" >"$dist/sw.js"
for f in "${files[@]}" sw.js; do
  case "$f" in *.png) continue ;; esac  # already compressed
  brotli -f -q 11 -k "$dist/$f"
  gzip -f -9 -k -n "$dist/$f"
done
echo "dist: $(du -cb "$dist"/*.br "$dist"/*.png | tail -1 | cut -f1) bytes brotli, version $version"
