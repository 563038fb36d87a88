#!/usr/bin/env bash
# Builds the libraries the game stands on (SDL2, zlib, libpng, FreeType,
# libogg, libvorbis, and GoogleTest for the unit tests) for 64-bit Windows
# with MinGW-w64, from Debian's own source packages, into DEPS/prefix. Each
# library is built once: a later run finds its stamp and skips it.
# Usage: windows/build-deps.sh DEPS_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deps=$(realpath -m "$1")
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix"
jobs=$(nproc)
triple=x86_64-w64-mingw32
cmake_args=(-DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
export GLYPHFALL_WINDOWS_DEPS=$prefix

# Unpacks the bookworm source of a package into src/ and prints its folder.
unpack() {
  local pkg=$1
  local dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -q "$pkg/bookworm" >&2)
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "windows/build-deps.sh: no source for $pkg" >&2; exit 1; }
  echo "$dir"
}

cmake_build() {
  local dir=$1
  shift
  cmake -S "$dir" -B "$dir/build-windows" "${cmake_args[@]}" "$@" >/dev/null
  cmake --build "$dir/build-windows" -j"$jobs" >/dev/null
  cmake --install "$dir/build-windows" >/dev/null
}

build() {
  local name=$1
  [ -f "$prefix/.$name.done" ] && return 0
  echo "windows: building $name" >&2
  "build_$name"
  touch "$prefix/.$name.done"
}

build_zlib() {
  local dir
  dir=$(unpack zlib)
  (cd "$dir" && CHOST=$triple CC=$triple-gcc AR=$triple-ar RANLIB=$triple-ranlib CFLAGS=-O2 \
     ./configure --static --prefix="$prefix" >/dev/null && make -j"$jobs" libz.a >/dev/null &&
     install -Dm644 libz.a "$prefix/lib/libz.a" && install -Dm644 -t "$prefix/include" zlib.h zconf.h && make distclean >/dev/null)
}

build_sdl2() {
  cmake_build "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
}

build_libpng() {
  cmake_build "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
}

build_freetype() {
  cmake_build "$(unpack freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_libogg() {
  cmake_build "$(unpack libogg)" -DINSTALL_DOCS=OFF
}

build_libvorbis() {
  cmake_build "$(unpack libvorbis)" -DOGG_ROOT="$prefix"
}

build_googletest() {
  cmake_build "$(unpack googletest)" -Dgtest_disable_pthreads=OFF
}

# The header-only libraries come from Debian's own packages, with their
# CMake package files, into the prefix the Windows build searches.
build_headers() {
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
}

mkdir -p "$prefix/include"
for lib in zlib sdl2 libpng freetype libogg libvorbis googletest headers; do build "$lib"; done
