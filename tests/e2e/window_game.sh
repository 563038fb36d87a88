#!/usr/bin/env bash
# The real game in a real X window with real input: the splash shows and is
# skipped with a click, "Start Game" starts play, Space pauses and resumes,
# a close request ends the program through its exit path, which saves the
# best score.
BIN=$1
source "$(dirname "$0")/lib.bash"
start_display
make_home
shot="${GLYPHFALL_SHOTS:-$WORK}"

"$BIN" --windowed --home "$WORK/home" --trace "$WORK/trace.jsonl" --seed 7 2>"$WORK/stderr" &
GAME_PID=$!
wait_for_window
# The window opens before the media load and the first frame: the splash
# (about 6 seconds) shows once the trace has its first line.
wait_for_mode "$WORK/trace.jsonl" 0 || fail "the splash should show before the title"
sleep 0.5
import -window root "$shot/splash.png"

xdotool mousemove --window "$WID" 320 240 click 1
wait_for_mode "$WORK/trace.jsonl" 4
sleep 0.5
import -window root "$shot/title.png"

# "Start Game" is the first item, under the pointer where the title puts it.
xdotool mousemove --window "$WID" 338 290 click 1
wait_for_mode "$WORK/trace.jsonl" 2
sleep 1
import -window root "$shot/play.png"

xdotool key --window "$WID" space
wait_for_mode "$WORK/trace.jsonl" 3
import -window root "$shot/pause.png"
xdotool key --window "$WID" space
wait_for_mode "$WORK/trace.jsonl" 2

xdotool key --window "$WID" alt+F4
for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
wait "$GAME_PID"
status=$?
GAME_PID=""
[ "$status" = 0 ] || fail "the game ended with status $status"
[ -f "$WORK/home/data/hiscore.dat" ] || fail "no best score file after the exit path"
[ "$(stat -c %s "$WORK/home/data/hiscore.dat")" = 4 ] || fail "the best score file is not 4 bytes"
echo "ok"
