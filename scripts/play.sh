#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and plays the game: in a window when
# there is a display, otherwise headless with a screenshot of the last frame (grinder-screenshot.png).
# Extra arguments go to grinder (see `grinder --help`). JOBS sets the build's parallel jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target grinder -j "${JOBS:-$(nproc)}"

game=build/release/app/grinder
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
else
  echo "play: no display; the bot plays 1500 frames headless (Ctrl+C stops it; the last frame goes to grinder-screenshot.png)"
  exec "$game" --headless --autoplay --frames 1500 --screenshot grinder-screenshot.png "$@"
fi
