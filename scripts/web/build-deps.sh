#!/usr/bin/env bash
# Builds the C and C++ libraries the web build links, from Debian's source packages, with
# Debian's Emscripten, into DIR/prefix (DIR: first argument; build/web-deps by default).
#
# Each library is cached by its source version and the compiler's version: a stamp in
# DIR/prefix/stamps names both, and a library whose stamp matches is not built again. A clean
# clone has no DIR, so it builds everything once.
#
#   zlib        for libpng and FreeType
#   libpng      PNG textures and screenshots
#   freetype    the UI's text (no HarfBuzz, bzip2, Brotli or PNG glyphs: our fonts are plain TTF)
#   bullet      the collision world (LinearMath, BulletCollision, BulletDynamics, BulletSoftBody:
#               the four that bullet.pc names)
#   gmp         big integers of the framework's evaluator and utilities (generic C, no assembly)
#
# JOBS sets the parallel jobs (default: nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mkdir -p "${1:-build/web-deps}" && cd "${1:-build/web-deps}" && pwd)
jobs=${JOBS:-$(nproc)}
prefix=$dir/prefix
mkdir -p "$prefix/stamps" "$dir/src" "$dir/work"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

compiler=$(emcc --version | head -n 1)
opt="-O2"

declare -A src version
while read -r pkg ver folder; do
  src[$pkg]=$folder
  version[$pkg]=$ver
done < <(bash "$here/fetch-sources.sh" "$dir/src" zlib libpng1.6 freetype bullet gmp)

# up_to_date NAME: true when NAME was built from this source with this compiler.
up_to_date() {
  [ -f "$prefix/stamps/$1" ] && [ "$(cat "$prefix/stamps/$1")" = "${version[$1]} $compiler $opt" ]
}
started=$SECONDS
stamp() {
  echo "${version[$1]} $compiler $opt" >"$prefix/stamps/$1"
  echo "build-deps: $1 built in $((SECONDS - started)) s"
  started=$SECONDS
}

# run NAME LOG COMMAND...: runs quietly; on failure shows the log's end and stops.
run() {
  local name=$1 log=$2
  shift 2
  if ! "$@" >>"$log" 2>&1; then
    echo "build-deps: $name failed: $*" >&2
    tail -n 40 "$log" >&2
    echo "build-deps: (the whole log is $log)" >&2
    exit 1
  fi
}

cmake_lib() {
  local name=$1
  shift
  local build=$dir/work/$name log=$dir/work/$name.log
  rm -rf "$build" "$log"
  echo "build-deps: $name ${version[$name]}"
  run "$name" "$log" emcmake cmake -S "${src[$name]}" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS_RELEASE="$opt" -DCMAKE_CXX_FLAGS_RELEASE="$opt -fexceptions" -DBUILD_SHARED_LIBS=OFF "$@"
  run "$name" "$log" cmake --build "$build" -j "$jobs"
  run "$name" "$log" cmake --install "$build"
  stamp "$name"
}

if ! up_to_date zlib; then
  # Compiled file by file: Debian's source leaves out the Windows resources that zlib's own
  # CMake file lists, and its configure script does not know Emscripten.
  echo "build-deps: zlib ${version[zlib]}"
  build=$dir/work/zlib log=$dir/work/zlib.log
  rm -rf "$build" "$log"
  mkdir -p "$build" "$prefix/lib" "$prefix/include"
  # (zlib's CMake file, when run once on this tree, renames zconf.h; either name serves.)
  cp "$(ls "${src[zlib]}/zconf.h" "${src[zlib]}/zconf.h.included" 2>/dev/null | head -n 1)" "$build/zconf.h"
  objects=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    run zlib "$log" emcc $opt -DHAVE_UNISTD_H -I"$build" -c "${src[zlib]}/$f.c" -o "$build/$f.o"
    objects+=("$build/$f.o")
  done
  rm -f "$prefix/lib/libz.a"
  run zlib "$log" emar rcs "$prefix/lib/libz.a" "${objects[@]}"
  cp "${src[zlib]}/zlib.h" "$build/zconf.h" "$prefix/include/"
  stamp zlib
fi
if ! up_to_date libpng1.6; then
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DSKIP_INSTALL_PROGRAMS=ON
fi
if ! up_to_date freetype; then
  # Over the zlib above: without it FreeType compiles a copy of its own, whose names clash.
  cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
fi
if ! up_to_date bullet; then
  cmake_lib bullet -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GLUT=OFF -DBUILD_EGL=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF \
    -DUSE_DOUBLE_PRECISION=OFF
fi
if ! up_to_date gmp; then
  name=gmp build=$dir/work/gmp log=$dir/work/gmp.log
  rm -rf "$build" "$log"
  mkdir -p "$build"
  echo "build-deps: gmp ${version[gmp]}"
  # Debian's source leaves out the manual; configure still wants its Makefile.
  if [ ! -f "${src[gmp]}/doc/Makefile.in" ]; then
    mkdir -p "${src[gmp]}/doc"
    printf 'all install install-data install-exec uninstall check clean distclean mostlyclean maintainer-clean:\n\t@:\n' \
      >"${src[gmp]}/doc/Makefile.in"
  fi
  # A cross build for a machine GMP does not know: generic C limbs, no assembly; the helper
  # programs that generate its tables are built with the machine's own compiler.
  (cd "$build" && run gmp "$log" env CC_FOR_BUILD=cc CFLAGS="$opt" CXXFLAGS="$opt -fexceptions" \
    emconfigure "${src[gmp]}/configure" --host=none --build="$(cc -dumpmachine)" --prefix="$prefix" \
    --disable-assembly --enable-cxx --disable-shared --enable-static)
  run gmp "$log" emmake make -C "$build" -j "$jobs"
  run gmp "$log" make -C "$build" install
  stamp gmp
fi
# The pkg-config and CMake files name the prefix they were installed under; a cache that was
# moved or copied (WEB_DEPS_DIR shared between clones) must name where it is now.
was=$(sed -n 's/^prefix=//p' "$prefix/lib/pkgconfig/bullet.pc" 2>/dev/null | head -1)
if [ -n "$was" ] && [ "$was" != "$prefix" ]; then
  grep -rlF --include='*.pc' --include='*.cmake' "$was" "$prefix/lib" | while read -r file; do
    sed -i "s#$was#$prefix#g" "$file"
  done
  echo "build-deps: the libraries moved from $was to $prefix"
fi
echo "build-deps: ready in $prefix ($SECONDS s)"
