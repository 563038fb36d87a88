#!/usr/bin/env bash
# Builds Glyphfall for 64-bit Windows on Debian with MinGW-w64:
# build-windows/glyphfall.exe (with its icon, version and manifest), the unit
# tests as .exe files, and build-windows/glyphfall-windows-x64.zip for players.
# The libraries it stands on are built from Debian's source packages once per
# set of versions, into ${XDG_CACHE_HOME:-~/.cache}/glyphfall/windows-deps/.
# Usage: ./windows.sh [--no-tests]
set -euo pipefail
cd "$(dirname "$0")"
tests=ON
[ "${1:-}" = --no-tests ] && tests=OFF
tools/setup-windows-debian build

# The cache's name: the sources' versions, the compiler's and the build script's.
versions=$(for pkg in libsdl2 zlib libpng1.6 freetype libogg libvorbis googletest nlohmann-json3 cli11; do
  apt-cache showsrc "$pkg" 2>/dev/null | awk -v p="$pkg" '/^Version:/ { print p "=" $2 }'
done | sort -u)
versions+=$'\n'$(x86_64-w64-mingw32-g++-posix -dumpfullversion)$'\n'$(sha256sum windows/build-deps.sh)
key=$(printf '%s' "$versions" | sha256sum | cut -c1-16)
deps=${XDG_CACHE_HOME:-$HOME/.cache}/glyphfall/windows-deps/$key
windows/build-deps.sh "$deps"
printf '%s\n' "$versions" >"$deps/versions.txt"

jobs=$(nproc)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DGLYPHFALL_WINDOWS_DEPS="$deps/prefix" -DGLYPHFALL_TESTS=$tests -DGLYPHFALL_WERROR=OFF \
  -DCMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO=-s >/dev/null
cmake --build build-windows -j"$jobs"
echo "windows.sh: built build-windows/glyphfall-windows-x64.zip"
