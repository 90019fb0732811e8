#!/usr/bin/env bash
# Runs one window test program on an X display and a Wine prefix of its own:
#   own_display.sh PREFIX COMMAND...
# A real drag or a synthetic click moves the display's one pointer, and keys go to the
# wineserver's one foreground window: with a display and a wineserver of its own, a window
# program neither steals nor loses them to a test running beside it, so window programs need
# not take turns. The prefix is a copy of the suite's (WINEPREFIX), kept for the next run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
shift
source "$here/../../tools/xvfb.sh"
start_xvfb || { echo "no X display of its own" >&2; exit 1; }
# The prefix's services start on this display, detached from ctest's pipes.
bash "$here/own_prefix.sh" start "$prefix"
export WINEPREFIX=$prefix
# The desktop before the program's first window, kept open while the prefix runs (see
# lumdriver's "desktop").
hold_desktop "$LUMARIS_BUILD" ||
  echo "the prefix's desktop did not start" >&2
trap 'wineserver -k 2>/dev/null || true; kill "$lumaris_xvfb" 2>/dev/null || true' EXIT
bash "$here/own_output.sh" "$@"
