#!/usr/bin/env bash
# Builds the page and takes the README's screenshots of its phone and desktop layouts in
# Chromium (docs/web/). Run it after a change to the page's look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/install_packages.sh"
installPackages chromium-headless-shell python3
command -v npm >/dev/null || installPackages npm
"$root/scripts/build_web.sh" "$root/build-web"
(cd "$root/tests/web" && npm ci --silent --no-audit --no-fund)
mkdir -p "$root/docs/web"
node "$root/tests/web/screenshots.mjs" "$root/build-web/site" "$root/docs/web"
