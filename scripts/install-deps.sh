#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need, and the packages
# named as arguments (scripts/build-web.sh adds the browser build's).
# Idempotent: packages already present are left alone. Runs as root or through sudo.
# apt's and dpkg's per-package output goes to a log file, shown only when something fails.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev xvfb xauth
  libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libepoxy-dev
  libglm-dev
  libbullet-dev
  libpng-dev
  libstb-dev
  nlohmann-json3-dev
  libgmp-dev
  libfreetype-dev fonts-dejavu-core
  libspdlog-dev libfmt-dev
  libcli11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

# sudo resets the environment: the frontend is passed on its command line, or debconf falls back
# to asking on a terminal and warns about it.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive "$@"
  else
    sudo DEBIAN_FRONTEND=noninteractive "$@"
  fi
}

log=$(mktemp -t grinder-install-deps.XXXXXX.log)
step() {
  if ! as_root "$@" >>"$log" 2>&1; then
    echo "install-deps: failed: $*" >&2
    echo "----- output (kept in $log) -----" >&2
    cat "$log" >&2
    exit 1
  fi
}

echo "install-deps: installing ${missing[*]}"
step apt-get update -q
step apt-get install -y -q --no-install-recommends "${missing[@]}"
rm -f "$log"
echo "install-deps: done"
