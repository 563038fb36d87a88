#!/usr/bin/env bash
# The pacing probe: runs the real game in a window on a private Xvfb for N
# frames (default 3600), replaying a recording that starts a round, shoots
# ten letters round the ring and plays the round on (3,498 of the 3,600
# frames are the round), then prints the game's pacing report (intervals
# between presented frames, CPU time, peak memory) and the time from launch
# to the first presented frame.
#   bench/pacing_probe.sh BUILD_DIR [FRAMES] [title]
# "title" leaves the game in the title menu (the idle-cost figure).
set -euo pipefail
source "$(dirname "$0")/../tests/support/private_x.bash"
BUILD=$(cd "${1:?build folder}" && pwd)
FRAMES=${2:-3600}
MODE=${3:-play}
WORK=$(mktemp -d)
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  stop_private_x
  rm -rf "$WORK"
}
trap cleanup EXIT

start_private_x 91

mkdir -p "$WORK/home/data"
cp "$BUILD"/data/*.ogg "$WORK/home/data/"
# The play run is a recording, made headless beforehand and replayed in the
# window, so no input robot competes with the game for the cores.
RUN=(--seed 1 --record none)
if [ "$MODE" != title ]; then
  {
    echo "60 move 320 240"; echo "60 click left"     # past the splash
    echo "102 move 338 300"; echo "102 click left"   # Start Game; the ring settles
    # ten shots round the ring, hits and misses, short of the twelve tries:
    # the round goes on to the run's end (an attack wave, or a sweep of the
    # whole ring, ends it within 700 frames)
    awk 'BEGIN { f = 252; for (a = 0; a < 140; a += 14) {
      r = a * 3.14159265 / 180
      printf "%d move %d %d\n%d click left\n", f, 320 + sin(r) * 142, 240 - cos(r) * 142, f
      f += 21 } }'
  } >"$WORK/play.script"
  "$BUILD/glyphfall" --headless --frames "$FRAMES" --seed 1 --script "$WORK/play.script" \
    --record "$WORK/play.rec" --home "$WORK/home"
  RUN=(--replay "$WORK/play.rec")
fi
START=$(date +%s.%N)
"$BUILD/glyphfall" --windowed --pacing-report --frames "$FRAMES" --home "$WORK/home" "${RUN[@]}" \
  >"$WORK/report.txt" 2>"$WORK/err.txt" &
GAME_PID=$!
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
