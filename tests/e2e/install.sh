#!/usr/bin/env bash
# Installing for a desktop: `cmake --install` into a scratch prefix gives a
# launcher and metadata the desktop's validators accept, the queen-bee icon at
# every size the launcher names, and a game that starts from the launcher's
# command out of a read-only folder and keeps its best score in the player's
# data folder.
BIN=$1
source "$(dirname "$0")/lib.bash"
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup-debian test installs it)"
done

PREFIX="$WORK/prefix"
chmod 755 "$WORK"
cmake --install "$(dirname "$BIN")" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install failed"

desktop=$(ls "$PREFIX"/share/applications/*.desktop)
metainfo=$(ls "$PREFIX"/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

# The metadata launches this very launcher.
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metainfo does not name $(basename "$desktop") as its launchable"
grep -qx 'Categories=Game;ArcadeGame;' "$desktop" || fail "the launcher is not in Game;ArcadeGame;"

# The launcher's icon, a square PNG at each size of the hicolor theme.
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 32 64 128 256; do
  png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no $size-pixel icon $png"
  python3 - "$png" "$size" <<'EOF' || fail "$png is not a ${size}x${size} PNG"
import struct, sys
head = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
sys.exit(0 if head[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', head[16:24]) == (size, size) else 1)
EOF
done

# The program and its sounds sit together; bin/ holds a link to the program.
home="$PREFIX/lib/glyphfall"
[ -L "$PREFIX/bin/glyphfall" ] || fail "bin/glyphfall is not a link"
[ "$(readlink -f "$PREFIX/bin/glyphfall")" = "$(readlink -f "$home/glyphfall")" ] || fail "bin/glyphfall points elsewhere"
[ "$(ls "$home"/data/*.ogg | wc -l)" = 13 ] || fail "the sounds are not beside the installed program"

# Started by the launcher's command from a folder it cannot write, as a player
# (root writes anywhere, so root plays as nobody): a best score left beside the
# program is read, and the best is kept in the player's data folder.
printf '\xd2\x04\x00\x00' >"$home/data/hiscore.dat"
player=""
if [ "$(id -u)" = 0 ]; then
  player="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
  chmod a-w "$home" "$home/data"
fi
mkdir -m 777 "$WORK/xdg" "$WORK/out"
command=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=//p' "$desktop")
# shellcheck disable=SC2086 # the launcher's command is split as a desktop splits it
env PATH="$PREFIX/bin:$PATH" XDG_DATA_HOME="$WORK/xdg" $player \
  $command --headless --frames 30 --state "$WORK/out/state.json" 2>"$WORK/out/stderr" ||
  fail "the installed game failed: $(cat "$WORK/out/stderr")"
[ ! -s "$WORK/out/stderr" ] || fail "the installed game complained: $(cat "$WORK/out/stderr")"
chmod -R u+w "$home"
best=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["player"]["best_sc"])' "$WORK/out/state.json")
# The score beside an installed copy counts for its owner alone: another
# user's (root's, left by an older version) is not everyone's best.
if [ -n "$player" ]; then
  [ "$best" = 0 ] || fail "another user's best score beside the program was taken (got $best)"
  expected=00000000
else
  [ "$best" = 1234 ] || fail "the player's own best score beside the program was not read (got $best)"
  expected=d2040000
fi
[ "$(od -An -tx1 "$WORK/xdg/glyphfall/hiscore.dat" | tr -d ' \n')" = $expected ] ||
  fail "the best score did not land in \$XDG_DATA_HOME/glyphfall/hiscore.dat"
[ "$(od -An -tx1 "$home/data/hiscore.dat" | tr -d ' \n')" = d2040000 ] || fail "the file beside the program changed"
# The launcher's Daily Challenge action plays today's challenge.
daily=$(sed -n '/^\[Desktop Action Daily\]/,/^\[/ s/^Exec=//p' "$desktop")
[ -n "$daily" ] || fail "the launcher has no Daily Challenge action"
# shellcheck disable=SC2086 # split as a desktop splits it
env PATH="$PREFIX/bin:$PATH" XDG_DATA_HOME="$WORK/xdg" $player \
  $daily --headless --frames 30 --state "$WORK/out/daily.json" 2>"$WORK/out/stderr" ||
  fail "the Daily Challenge action failed: $(cat "$WORK/out/stderr")"
day=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("daily"))' "$WORK/out/daily.json")
[ "$day" = "$(date -u +%F)" ] || fail "the Daily Challenge action played $day, not today's challenge"

# Run as whoever runs this test, root too, where it could write beside the
# program: an installed copy gains no file and changes none under its prefix,
# and keeps the best score in the player's folder.
[ -f "$home/installed" ] || fail "no installed marker beside the installed program"
mkdir -p "$WORK/xdg2"
listing() { find "$PREFIX" -printf '%P %y %s %T@\n' | sort; }
listing >"$WORK/before"
env PATH="$PREFIX/bin:$PATH" XDG_DATA_HOME="$WORK/xdg2" XDG_CONFIG_HOME="$WORK/xdg2" \
  glyphfall --headless --frames 30 2>"$WORK/out/stderr" || fail "the installed game failed: $(cat "$WORK/out/stderr")"
listing >"$WORK/after"
diff "$WORK/before" "$WORK/after" >"$WORK/changed" || fail "the installed game wrote under its prefix: $(cat "$WORK/changed")"
[ "$(od -An -tx1 "$WORK/xdg2/glyphfall/hiscore.dat" | tr -d ' \n')" = d2040000 ] ||
  fail "the installed game run as $(id -un) did not keep the best score in \$XDG_DATA_HOME/glyphfall/hiscore.dat"
echo "install: ok"
