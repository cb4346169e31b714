#!/usr/bin/env bash
# Builds the page into BUILD_FOLDER and tests it in Chromium against the desktop build.
# Usage: web_test.sh QUELIX_BINARY BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/build_web.sh" "$2"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
    echo "web_test: run 'npm ci' in tests/web first (test.sh does)" >&2
    exit 1
fi
QUELIX_BINARY=$1 QUELIX_SITE=$2/site node --test "$here"/*_test.mjs
