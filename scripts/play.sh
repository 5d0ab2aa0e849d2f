#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and plays the game: in a window when
# there is a display, otherwise headless with a screenshot of the last frame (grinder-screenshot.png).
# Extra arguments go to grinder (see `grinder --help`).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target grinder -j "$(nproc)"

game=build/release/app/grinder
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
else
  echo "play: no display; the bot plays headless (screenshot of the last frame: grinder-screenshot.png)"
  exec "$game" --headless --autoplay --frames 1500 --screenshot grinder-screenshot.png "$@"
fi
