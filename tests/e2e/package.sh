#!/usr/bin/env bash
# The Debian package: built by CPack from this build, it holds the game with
# its sounds, the launcher, icons, metadata, copyright and manual page under
# /usr, passes lintian without errors, and the game runs from its unpacked
# tree.
BIN=$1
source "$(dirname "$0")/lib.bash"
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup-debian test installs it)"
done

(cd "$(dirname "$BIN")" && cpack -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1) ||
  fail "cpack failed: $(tail -n 5 "$WORK/cpack.log")"
deb=$(ls "$WORK"/pkg/glyphfall_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $WORK/pkg"

dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$WORK/contents"
for path in /usr/games/glyphfall /usr/lib/glyphfall/glyphfall /usr/lib/glyphfall/data/menu.ogg \
  /usr/share/applications/io.quorvix.Glyphfall.desktop /usr/share/metainfo/io.quorvix.Glyphfall.metainfo.xml \
  /usr/share/icons/hicolor/256x256/apps/io.quorvix.Glyphfall.png /usr/share/doc/glyphfall/copyright \
  /usr/share/doc/glyphfall/changelog.gz /usr/share/man/man6/glyphfall.6.gz /usr/lib/glyphfall/installed; do
  grep -qx "$path" "$WORK/contents" || fail "the package lacks $path"
done
[ "$(grep -c '^/usr/lib/glyphfall/data/.*\.ogg$' "$WORK/contents")" = 13 ] || fail "the package lacks sounds"
grep -v '^/usr/' "$WORK/contents" | grep -qv '^/$' && fail "files outside /usr: $(grep -v '^/usr/' "$WORK/contents")"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"

# Errors fail; warnings are shown. (lintian warns when run as root.)
lintian --fail-on error "$deb" >"$WORK/lintian.log" 2>&1 || fail "lintian: $(grep -E '^E:' "$WORK/lintian.log")"
grep -E '^[WE]:' "$WORK/lintian.log" || true

# The game from the unpacked package, through its /usr/games link.
# It writes only into the player's folders, whoever runs it, so removing the
# package leaves nothing behind: the tree holds the package's files alone.
dpkg-deb -x "$deb" "$WORK/root"
mkdir -p "$WORK/xdg"
XDG_DATA_HOME="$WORK/xdg" XDG_CONFIG_HOME="$WORK/xdg" "$WORK/root/usr/games/glyphfall" --headless --frames 30 \
  --state "$WORK/state.json" 2>"$WORK/stderr" || fail "the packaged game failed: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stderr" ] || fail "the packaged game complained: $(cat "$WORK/stderr")"
(cd "$WORK/root" && find . -mindepth 1 | sed 's|^\./|/|' | sort) >"$WORK/left"
sort "$WORK/contents" | sed 's|/$||' | grep -vx '' | diff - "$WORK/left" >"$WORK/extra" ||
  fail "the packaged game left files the package does not hold: $(grep '^>' "$WORK/extra")"
[ -f "$WORK/xdg/glyphfall/hiscore.dat" ] || fail "the packaged game kept no best score in \$XDG_DATA_HOME"
frames=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frame"])' "$WORK/state.json")
[ "$frames" = 30 ] || fail "the packaged game presented $frames frames, not 30"
echo "package: ok"
