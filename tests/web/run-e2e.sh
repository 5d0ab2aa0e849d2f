#!/usr/bin/env bash
# Runs web/e2e.mjs on the page in build/web; exits 77 (skipped) with the reason when something it
# needs is not there. Argument: the source folder.
set -uo pipefail
root=${1:?usage: run-e2e.sh SOURCE_DIR}
skip() {
  echo "web_e2e: skipped: $*"
  exit 77
}
chromium=${GRINDER_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || skip "no Chromium at $chromium (apt-get install chromium, or set GRINDER_CHROMIUM)"
command -v node >/dev/null 2>&1 || skip "no node"
[ -f "$root/build/web/index.html" ] || skip "no page in build/web (scripts/build-web.sh builds it)"
[ -d "$root/web/node_modules/playwright-core" ] || skip "no playwright-core (npm ci --prefix web, or scripts/build-web.sh --test)"
cd "$root"
exec node web/e2e.mjs --page build/web --chromium "$chromium" --out build/web-e2e
