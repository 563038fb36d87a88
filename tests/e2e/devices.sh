#!/usr/bin/env bash
# The player's devices: with no display the game says so in one line and
# ends with status 1; with no sound card (this machine has none, or SDL is
# pointed at a missing driver) it plays silently under a real X server, says
# so in at most one line, and a close request still saves the best score.
# Every other way out saves it too: signals in any mode (minimised included),
# a close during the splash, the X server going away, and a trace's reader
# leaving (a write to a closed pipe).
BIN=$1
source "$(dirname "$0")/lib.bash"
make_home

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$BIN" --windowed --home "$WORK/home" \
  >"$WORK/out" 2>"$WORK/err" && status=0 || status=$?
[ "$status" = 1 ] || fail "no display: status $status, not 1"
[ "$(wc -l <"$WORK/err")" = 1 ] || fail "no display: stderr is not one line: $(cat "$WORK/err")"
grep -q "display" "$WORK/err" || fail "no display: the line does not say so: $(cat "$WORK/err")"
[ ! -e "$WORK/home/data/hiscore.dat" ] || fail "no display: a best score was written"

# The new window may not have the focus yet (a game without it is suspended):
# it is given the focus, and clicked until the title shows.
to_title() {
  for _ in $(seq 50); do
    xdotool windowactivate "$WID" 2>/dev/null || true
    xdotool mousemove --window "$WID" 320 240 click 1
    sleep 0.3
    [ -s "$WORK/trace.jsonl" ] && [ "$(last_mode "$WORK/trace.jsonl" 2>/dev/null)" = 4 ] && return 0
  done
  fail "the title never came (last mode: $(last_mode "$WORK/trace.jsonl" 2>/dev/null))"
}

start_display
for driver in "" no_such_driver; do
  printf '\x39\x30\x00\x00' >"$WORK/home/data/hiscore.dat"  # 12345
  rm -f "$WORK/trace.jsonl"
  SDL_AUDIODRIVER=$driver "$BIN" --windowed --home "$WORK/home" --trace "$WORK/trace.jsonl" --seed 7 \
    2>"$WORK/stderr" &
  GAME_PID=$!
  wait_for_window
  to_title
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
# Starts the game with no best-score file, in a window, with a trace.
start_game() {
  rm -f "$WORK/home/data/hiscore.dat" "$WORK/trace.jsonl"
  "$BIN" --windowed --home "$WORK/home" --trace "$WORK/trace.jsonl" --seed 7 2>"$WORK/stderr" &
  GAME_PID=$!
  wait_for_window
}

# Waits (generously) for the game to end; its status in $status.
wait_for_end() {
  for _ in $(seq 150); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$GAME_PID" 2>/dev/null && { kill -9 "$GAME_PID"; fail "$1: still running 15 s later"; }
  wait "$GAME_PID" && status=0 || status=$?
  GAME_PID=""
}

expect_saved() {
  [ "$(stat -c %s "$WORK/home/data/hiscore.dat" 2>/dev/null)" = 4 ] || fail "$1: the best score was not saved"
}

for sig in TERM INT HUP QUIT; do
  start_game
  to_title
  xdotool windowminimize "$WID"
  sleep 0.5
  if [ -n "$PRIVATE_X_WM_PID" ]; then  # minimised, the game presents no frames
    frames=$(wc -l <"$WORK/trace.jsonl")
    sleep 0.3
    [ "$(wc -l <"$WORK/trace.jsonl")" = "$frames" ] || fail "SIG$sig: minimised, the game went on"
  fi
  kill -s "$sig" "$GAME_PID"
  wait_for_end "SIG$sig while minimised"
  [ "$status" = 0 ] || fail "SIG$sig while minimised: status $status"
  expect_saved "SIG$sig while minimised"
done

start_game
to_title
xdotool mousemove --window "$WID" 338 300 click 1
wait_for_mode "$WORK/trace.jsonl" 2
kill -s HUP "$GAME_PID"
wait_for_end "SIGHUP in play"
[ "$status" = 0 ] || fail "SIGHUP in play: status $status"
expect_saved "SIGHUP in play"

# A close during the splash ends the game there: no title frame is shown.
start_game
wait_for_mode "$WORK/trace.jsonl" 0
xdotool windowactivate "$WID" 2>/dev/null || true
xdotool key --window "$WID" alt+F4
wait_for_end "close during the splash"
[ "$status" = 0 ] || fail "close during the splash: status $status"
expect_saved "close during the splash"
[ "$(last_mode "$WORK/trace.jsonl")" = 0 ] || fail "close during the splash: the title came first"

# Another program destroys the window: the game ends through its exit path,
# as when the window is closed, and saves.
start_game
to_title
xdotool windowclose "$WID"
wait_for_end "window destroyed"
[ "$status" = 0 ] || fail "window destroyed: status $status: $(cat "$WORK/stderr")"
expect_saved "window destroyed"

# The X server goes away: the best score is written, one line says why, and
# the status is not 0.
start_game
to_title
kill "$PRIVATE_X_SERVER_PID"
wait_for_end "display lost"
[ "$status" != 0 ] || fail "display lost: status 0"
expect_saved "display lost"
[ "$(grep -c "display" "$WORK/stderr")" = 1 ] || fail "display lost: not one line: $(cat "$WORK/stderr")"
[ "$(grep -vc "audio" "$WORK/stderr")" = 1 ] || fail "display lost: more than one line: $(cat "$WORK/stderr")"

# A reader that leaves: a trace piped to a program that stops reading. The
# writes fail, the game says so at the end, and the best score is saved.
rm -f "$WORK/home/data/hiscore.dat"
mkfifo "$WORK/trace.fifo"
timeout 60 head -c 1 "$WORK/trace.fifo" >/dev/null &
"$BIN" --headless --frames 300 --home "$WORK/home" --trace "$WORK/trace.fifo" 2>"$WORK/stderr" && status=0 ||
  status=$?
[ "$status" = 1 ] || fail "trace reader gone: status $status, not 1"
expect_saved "trace reader gone"
grep -q "cannot write the trace file" "$WORK/stderr" || fail "trace reader gone: not said: $(cat "$WORK/stderr")"
echo "ok"
