#!/usr/bin/env bash
# The window names itself to the desktop: its class is the launcher's
# StartupWMClass whatever the program file is called, and its icon is the
# queen bee the program carries, at every size it carries, pixel for pixel.
BIN=$1
SOURCE=$2
source "$(dirname "$0")/lib.bash"
start_display bare
make_home
mkdir -p "$WORK/renamed"
cp "$BIN" "$WORK/renamed/bee-game"

for program in "$BIN" "$WORK/renamed/bee-game"; do
  "$program" --windowed --record none --home "$WORK/home" 2>"$WORK/stderr" &
  GAME_PID=$!
  wait_for_window
  sleep 0.5
  class=$(xprop -id "$WID" WM_CLASS)
  xprop -id "$WID" -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON >"$WORK/icon.txt"
  kill "$GAME_PID"
  wait "$GAME_PID" || true
  GAME_PID=""
  [ "$class" = 'WM_CLASS(STRING) = "glyphfall", "glyphfall"' ] || fail "$(basename "$program"): $class"
  for size in 32 64 128; do
    convert "$SOURCE/desktop/icons/glyphfall-$size.png" -depth 8 "rgba:$WORK/icon-$size.rgba"
  done
  python3 - "$WORK" <<'PY' || fail "$(basename "$program"): the window's icon is not the carried one"
import sys

work = sys.argv[1]
text = open(f"{work}/icon.txt").read()
assert "=" in text, text.strip()
values = [int(v) for v in text.split("=", 1)[1].split(",")]
sizes = []
while values:
    w, h = values[0], values[1]
    sizes.append((w, h))
    shown = values[2 : 2 + w * h]
    values = values[2 + w * h :]
    raw = open(f"{work}/icon-{w}.rgba", "rb").read()
    want = [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2] for i in range(0, len(raw), 4)]
    assert shown == want, f"the {w}x{h} icon differs at {sum(a != b for a, b in zip(shown, want))} pixels"
    assert any(p >> 24 == 0 for p in shown) and any(p >> 24 == 255 for p in shown), "no clear corners"
assert sizes == [(32, 32), (64, 64), (128, 128)], f"sizes {sizes}"
PY
done
echo "ok"
