#!/usr/bin/env bash
# Builds the libraries the game stands on (zlib, libpng, FreeType, libogg,
# libvorbis) for WebAssembly from Debian's own source packages, into
# PREFIX (lib/ and include/). Each library is built once: a later run finds
# its stamp and skips it.
# Usage: web/build-deps.sh DEPS_FOLDER
set -euo pipefail
deps=$(realpath -m "$1")
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix"
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
emulator="/usr/bin/node;--no-experimental-fetch"
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
            -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

# Unpacks the bookworm source of a package into src/ and prints its folder.
unpack() {
  local pkg=$1
  local dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -q "$pkg/bookworm" >&2)
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "web/build-deps.sh: no source for $pkg" >&2; exit 1; }
  echo "$dir"
}

cmake_build() {
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/build-wasm" "${cmake_args[@]}" "$@" >/dev/null
  cmake --build "$dir/build-wasm" -j"$jobs" >/dev/null
  cmake --install "$dir/build-wasm" >/dev/null
}

build() {
  local name=$1
  [ -f "$prefix/.$name.done" ] && return 0
  echo "web: building $name for wasm" >&2
  "build_$name"
  touch "$prefix/.$name.done"
}

build_zlib() {
  local dir
  dir=$(unpack zlib)
  (cd "$dir" && CHOST=wasm32 CC=emcc AR=emar RANLIB=emranlib CFLAGS=-O2 ./configure --static --prefix="$prefix" >/dev/null &&
     emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)
}

build_libpng() {
  cmake_build "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
}

build_freetype() {
  # FreeType would otherwise bring its own copy of zlib, whose symbols clash
  # with the real one.
  cmake_build "$(unpack freetype)" -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_libogg() {
  cmake_build "$(unpack libogg)" -DINSTALL_DOCS=OFF
}

build_libvorbis() {
  cmake_build "$(unpack libvorbis)" -DOGG_ROOT="$prefix"
}

for lib in zlib libpng freetype libogg libvorbis; do build "$lib"; done
