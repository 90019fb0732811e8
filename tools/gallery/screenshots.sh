#!/usr/bin/env bash
# Builds the widget gallery and writes one screenshot per page into docs/screenshots/
# (or the folder given), on a private Xvfb display with the project's Wine prefix.
# Usage: tools/gallery/screenshots.sh [OUTPUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
out=$(cd "${1:-$root/docs/screenshots}" 2>/dev/null && pwd || { mkdir -p "${1:-$root/docs/screenshots}"; cd "${1:-$root/docs/screenshots}"; pwd; })
bash "$root/tools/build.sh" --target gallery >/dev/null
source "$root/tools/testenv.sh"
for page in buttons edits labels panels messages dialogs lists; do
  wine "$build/tools/gallery/gallery.exe" --page "$page" --shot "$out/gallery-$page.png" </dev/null
  echo "$out/gallery-$page.png"
done
