#!/usr/bin/env bash
# A session played in a real window is recorded by default in the player's
# replays folder, then replayed headless (twice, to the same bytes) and in
# the window, matching the recording at every digest.
BIN=$1
source "$(dirname "$0")/lib.bash"
start_display
make_home
export XDG_DATA_HOME="$WORK/xdg"
REPLAYS="$XDG_DATA_HOME/glyphfall/replays"

"$BIN" --windowed --home "$WORK/home" --trace "$WORK/played.jsonl" --seed 7 2>"$WORK/stderr" &
GAME_PID=$!
wait_for_window
python3 "$(dirname "$0")/window_session.py" "$WID" "$WORK/played.jsonl" || fail "the session could not be played"
wait "$GAME_PID"
status=$?
GAME_PID=""
[ "$status" = 0 ] || fail "the played game ended with status $status: $(cat "$WORK/stderr")"

recordings=("$REPLAYS"/*.rec)
[ "${#recordings[@]}" = 1 ] && [ -f "${recordings[0]}" ] || fail "one recording in $REPLAYS, found: ${recordings[*]}"
rec=${recordings[0]}
grep -q " end$" "$rec" || fail "the recording has no end"
grep -Eq "(after|during) key space" "$rec" || fail "the pause is not in the recording"

for run in 1 2; do
  "$BIN" --replay "$rec" --headless --home "$WORK/home" --trace "$WORK/replay$run.jsonl" 2>"$WORK/replay.err" ||
    fail "headless replay $run: status $? $(cat "$WORK/replay.err")"
done
cmp -s "$WORK/replay1.jsonl" "$WORK/replay2.jsonl" || fail "two replays gave different traces"
[ "$(wc -l <"$WORK/replay1.jsonl")" = "$(wc -l <"$WORK/played.jsonl")" ] ||
  fail "the replay presented $(wc -l <"$WORK/replay1.jsonl") frames, the session $(wc -l <"$WORK/played.jsonl")"
python3 - "$WORK/played.jsonl" "$WORK/replay1.jsonl" <<'PY' || fail "the replay is not the played game"
import json, sys
played = [json.loads(l) for l in open(sys.argv[1])]
replayed = [json.loads(l) for l in open(sys.argv[2])]
modes = {s["game_mode"] for s in played}
assert {2, 3, 5}.issubset(modes), f"play, pause and game over in the session, got {modes}"
assert max(s["player"]["level"] for s in played) == 2, "a round won"
assert any(s["attack_wave"] == 1 for s in played), "a wave"
for a, b in zip(played, replayed):
    for key in ("game_mode", "hidden_word", "player", "lbees", "sounds", "pointer"):
        assert a[key] == b[key], f"frame {a['frame']}: {key} {a[key]} != {b[key]}"
PY

"$BIN" --replay "$rec" --windowed --home "$WORK/home" 2>"$WORK/window.err" ||
  fail "window replay: status $? $(cat "$WORK/window.err")"
[ "$(ls "$REPLAYS" | wc -l)" = 1 ] || fail "a replay made a recording of its own"
echo "ok"
