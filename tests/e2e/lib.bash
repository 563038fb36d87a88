# Shared by the window tests: a private Xvfb with a window manager, and small
# helpers to wait for the game and read its trace.
# Sourced; expects $BIN (the game) and sets $WORK (a scratch folder).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/private_x.bash"

WORK=$(mktemp -d)
# Windowed play records into the player's data folder: keep it in ours.
export XDG_DATA_HOME="$WORK/xdg"
# The player's settings stay in the scratch folder, away from the real ones.
export XDG_CONFIG_HOME="$WORK/config"
GAME_PID=""

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  stop_private_x
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_display bare: no window manager, the window as the game alone left it.
start_display() { PRIVATE_X_BARE=${1:-} start_private_x 77; }

# A home folder for the game: its sounds, and room for the best score.
make_home() {
  mkdir -p "$WORK/home/data"
  cp "$(dirname "$BIN")"/data/*.ogg "$WORK/home/data/" 2>/dev/null || true
}

wait_for_window() {
  for _ in $(seq 100); do
    WID=$(xdotool search --name "Glyphfall" 2>/dev/null | head -n 1) && [ -n "$WID" ] && return 0
    sleep 0.1
  done
  echo "no game window appeared" >&2
  return 1
}

# The game_mode of the trace's last line.
last_mode() { tail -n 1 "$1" | python3 -c 'import json,sys; print(json.loads(sys.stdin.read())["game_mode"])'; }

wait_for_mode() {
  local trace=$1 want=$2
  for _ in $(seq 100); do
    [ -s "$trace" ] && [ "$(last_mode "$trace" 2>/dev/null)" = "$want" ] && return 0
    sleep 0.1
  done
  echo "game mode $want never came (last: $(last_mode "$trace" 2>/dev/null))" >&2
  return 1
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
