#!/usr/bin/env bash
# A recording played back in a window: --windowed opens a window the size of
# the frame, not the screen, and without it the replay fills the screen.
BIN=$1
source "$(dirname "$0")/lib.bash"
start_display
make_home
screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')

"$BIN" --windowed --home "$WORK/home" --record "$WORK/run.rec" --frames 300 2>"$WORK/stderr" ||
  fail "the recorded run ended with status $?: $(cat "$WORK/stderr")"

# The client area of the game's window, as WIDTHxHEIGHT.
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

for case in "--windowed 640x480" "- $screen"; do
  read -r option want <<<"$case"
  [ "$option" = - ] && option=""
  # shellcheck disable=SC2086
  "$BIN" --replay "$WORK/run.rec" $option --home "$WORK/home" 2>"$WORK/replay.err" &
  GAME_PID=$!
  wait_for_window
  sleep 0.5
  size=$(window_size "$WID")
  wait "$GAME_PID" || fail "replay ${option:-full screen}: status $? $(cat "$WORK/replay.err")"
  GAME_PID=""
  [ "$size" = "$want" ] || fail "replay ${option:-full screen}: the window is $size, not $want (screen $screen)"
done
echo "ok"
