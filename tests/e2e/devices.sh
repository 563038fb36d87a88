#!/usr/bin/env bash
# The player's devices: with no display the game says so in one line and
# ends with status 1; with no sound card (this machine has none, or SDL is
# pointed at a missing driver) it plays silently under a real X server, says
# so in at most one line, and a close request still saves the best score.
BIN=$1
source "$(dirname "$0")/lib.bash"
make_home

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$BIN" --windowed --home "$WORK/home" \
  >"$WORK/out" 2>"$WORK/err" && status=0 || status=$?
[ "$status" = 1 ] || fail "no display: status $status, not 1"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "no display: stderr is not one line: $(cat "$WORK/err")"
grep -q "display" "$WORK/err" || fail "no display: the line does not say so: $(cat "$WORK/err")"
[ ! -e "$WORK/home/data/hiscore.dat" ] || fail "no display: a best score was written"

start_display
for driver in "" no_such_driver; do
  printf '\x39\x30\x00\x00' >"$WORK/home/data/hiscore.dat"  # 12345
  rm -f "$WORK/trace.jsonl"
  SDL_AUDIODRIVER=$driver "$BIN" --windowed --home "$WORK/home" --trace "$WORK/trace.jsonl" --seed 7 \
    2>"$WORK/stderr" &
  GAME_PID=$!
  wait_for_window
  xdotool mousemove --window "$WID" 320 240 click 1
  wait_for_mode "$WORK/trace.jsonl" 4
  xdotool mousemove --window "$WID" 338 300 click 1
  wait_for_mode "$WORK/trace.jsonl" 2
  xdotool key --window "$WID" alt+F4
  for _ in $(seq 100); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  wait "$GAME_PID" && status=0 || status=$?
  GAME_PID=""
  [ "$status" = 0 ] || fail "audio driver '$driver': status $status"
  [ "$(wc -l <"$WORK/stderr")" -le 1 ] || fail "audio driver '$driver': stderr spam: $(cat "$WORK/stderr")"
  [ "$(od -An -tx1 "$WORK/home/data/hiscore.dat" | tr -d ' ')" = 39300000 ] ||
    fail "audio driver '$driver': the best score was not saved"
done
echo "ok"
