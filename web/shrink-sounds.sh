#!/usr/bin/env bash
# Copies one sound for the page, re-encoding a long one at a lower Vorbis
# quality to keep the download small. The new file must hold exactly as many
# samples as the old, so channels end on the same frame as on the desktop.
# Usage: web/shrink-sounds.sh IN.ogg OUT.ogg QUALITY
set -euo pipefail
in=$1 out=$2 quality=$3
if [ "$(stat -c %s "$in")" -le 100000 ]; then
  cp "$in" "$out"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
oggdec -Q -o "$work/in.wav" "$in"
oggenc -Q -q "$quality" -o "$work/out.ogg" "$work/in.wav"
oggdec -Q -o "$work/out.wav" "$work/out.ogg"
if [ "$(stat -c %s "$work/in.wav")" != "$(stat -c %s "$work/out.wav")" ]; then
  echo "web/shrink-sounds.sh: $in changed length when re-encoded" >&2
  exit 1
fi
mv "$work/out.ogg" "$out"
