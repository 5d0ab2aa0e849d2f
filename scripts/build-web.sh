#!/usr/bin/env bash
# Builds the game for phones' browsers on a Debian 12 machine, from Debian's packages only:
#   1. installs what is missing: the native packages (their headers serve the header-only
#      libraries), Debian's Emscripten, dpkg-dev (for apt-get source) and Chromium (for the test)
#   2. builds Bullet, FreeType, libpng, zlib and GMP from Debian's source packages with Emscripten,
#      once per source version (cached in build/web-deps; see scripts/web/build-deps.sh)
#   3. builds the page into build/web/: index.html, index.js, index.wasm, index.data
#   4. installs playwright-core from the npm registry into web/node_modules (the browser is
#      Debian's), and with --test runs the end-to-end test in headless Chromium (web/e2e.mjs;
#      ctest runs it too, as web_e2e, once the page exists)
# Serve the page with any static server, e.g.  python3 -m http.server 8000 --directory build/web
# JOBS sets the parallel jobs (default: nproc). WEB_DEPS_DIR moves the libraries' cache (default
# build/web-deps), e.g. to a folder that outlives clean clones on a CI machine.
set -euo pipefail
cd "$(dirname "$0")/.."

test=0
for arg in "$@"; do
  case "$arg" in
    --test) test=1 ;;
    *) echo "usage: scripts/build-web.sh [--test]" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs  # Debian's emcc runs its optimiser on Debian's acorn, found there

extra=(emscripten dpkg-dev chromium)
command -v npm >/dev/null 2>&1 || extra+=(npm)
bash scripts/install-deps.sh "${extra[@]}"

deps=${WEB_DEPS_DIR:-build/web-deps}
JOBS=$jobs bash scripts/web/build-deps.sh "$deps"
deps=$(cd "$deps" && pwd)
mkdir -p build
cmake --preset web -DGRINDER_WEB_DEPS="$deps/prefix" >build/web-configure.log 2>&1 || { cat build/web-configure.log >&2; exit 1; }
cmake --build --preset web -j "$jobs"
# The optimiser of this Emscripten can drop syntax it does not know; a page that does not parse
# fails here rather than in a browser.
node --check build/web/index.js

echo "build-web: the page, in build/web/ (raw bytes, gzip -9 bytes):"
total=0
ztotal=0
for f in index.html index.js index.wasm index.data; do
  size=$(stat -c %s "build/web/$f")
  zsize=$(gzip -9 -c "build/web/$f" | wc -c)
  total=$((total + size))
  ztotal=$((ztotal + zsize))
  printf '  %-11s %9d %9d\n' "$f" "$size" "$zsize"
done
printf '  %-11s %9d %9d\n' total "$total" "$ztotal"
echo "build-web: serve it with  python3 -m http.server 8000 --directory build/web  and open http://localhost:8000/"

# playwright-core for the browser test, here or in ctest's web_e2e.
npm ci --prefix web --no-audit --no-fund --loglevel=error
if [ "$test" -eq 1 ]; then
  node web/e2e.mjs --page build/web --out build/web-e2e
fi
