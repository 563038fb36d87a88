#!/usr/bin/env bash
# The pacing probe: runs the real game in a window on a private Xvfb for N
# frames (default 3600), starting a round with Attack Mode on and shooting
# round the ring until a wrong letter sets off a wave, then prints the game's
# pacing report (intervals between presented frames, CPU time, peak memory)
# and the time from launch to the first presented frame.
#   bench/pacing_probe.sh BUILD_DIR [FRAMES] [title]
# "title" leaves the game in the title menu (the idle-cost figure).
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
FRAMES=${2:-3600}
MODE=${3:-play}
WORK=$(mktemp -d)
XVFB_PID="" WM_PID="" GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

n=91
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & WM_PID=$!; sleep 0.5; fi

mkdir -p "$WORK/home/data"
cp "$BUILD"/data/*.ogg "$WORK/home/data/"
START=$(date +%s.%N)
"$BUILD/glyphfall" --windowed --pacing-report --frames "$FRAMES" --seed 1 --home "$WORK/home" >"$WORK/report.txt" 2>"$WORK/err.txt" &
GAME_PID=$!

if [ "$MODE" != title ]; then
  WID=""
  for _ in $(seq 100); do
    WID=$(xdotool search --onlyvisible --name "Glyphfall" 2>/dev/null | head -n 1) && [ -n "$WID" ] && break
    sleep 0.1
  done
  click() { xdotool mousemove --window "$WID" "$1" "$2" click 1 2>/dev/null || true; sleep "${3:-0.2}"; }
  sleep 1
  click 320 240 0.5     # past the splash
  click 338 340         # Attack Mode ON
  click 338 300 2.5     # Start Game; the ring settles
  for a in $(seq 0 14 359); do  # round the ring until a wrong letter starts a wave
    x=$(python3 -c "import math; print(int(320 + math.sin(math.radians($a)) * 142))")
    y=$(python3 -c "import math; print(int(240 - math.cos(math.radians($a)) * 142))")
    click "$x" "$y" 0.15
  done
fi
wait "$GAME_PID" || true
GAME_PID=""
cat "$WORK/err.txt" >&2
python3 - "$START" "$WORK/report.txt" <<'PY'
import re, sys
start = float(sys.argv[1])
line = next((l for l in open(sys.argv[2]) if l.startswith("pacing:")), None)
if line is None:
    sys.exit("no pacing report")
first = float(re.search(r"first-present-epoch ([0-9.]+)", line).group(1))
print(re.sub(r" first-present-epoch [0-9.]+", "", line.strip()) + f" first-present {1000 * (first - start):.1f} ms after launch")
PY
