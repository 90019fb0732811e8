#!/usr/bin/env bash
# The prefix's desktop when its explorer is slow to come up: slow_desktop.sh SOURCE_DIR BUILD_DIR
# OUT_DIR. Wine gives the explorer ten seconds at a program's first window; one that took longer
# (two loaded cores) left a desktop on which no program could ever make a window. Here the
# explorer is held for longer than that; once hold_desktop has returned, a new program makes its
# window.
set -euo pipefail
src=$1
build=$2
out=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$src/tools/xvfb.sh"
start_xvfb || fail "no X display of its own"
prefix=$out/wineprefix-slow-desktop
bash "$src/tests/support/own_prefix.sh" start "$prefix"
export WINEPREFIX=$prefix
trap 'wineserver -k 2>/dev/null || true; kill "$lumaris_xvfb" 2>/dev/null || true' EXIT

# This prefix's explorers (other tests run theirs beside this one).
explorers() {
  local pid
  for pid in $(pgrep -f 'explorer\.exe' || true); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "$pid"
  done
  return 0
}
# wineboot's explorer leaves a second after wineboot: the desktop starts from nothing.
for _ in $(seq 600); do [ -z "$(explorers)" ] && break; sleep 0.1; done
[ -z "$(explorers)" ] || fail "wineboot's explorer stayed"

# The next explorer is stopped as it appears and let go after 15 s.
held=$out/slow-desktop-held
rm -f "$held"
( for _ in $(seq 1200); do
    pid=$(explorers | head -n1)
    if [ -n "$pid" ]; then
      kill -STOP "$pid" && echo "$pid" >"$held"
      sleep 15
      kill -CONT "$pid"
      exit 0
    fi
    sleep 0.05
  done ) &
holder=$!

hold_desktop "$build" || fail "the desktop did not start"
wait "$holder"
[ -s "$held" ] || fail "no explorer was held: the case did not happen"
# Wine's own errors too: a program it ended says nothing else.
WINEDEBUG=-all,err+all wine "$build/tools/driver/lumdriver.exe" window </dev/null >/dev/null \
  2>"$out/slow-desktop-window.err" ||
  fail "a program on the desktop could make no window (exit $?): $(tail -n 5 "$out/slow-desktop-window.err")"
echo "the desktop held past its explorer's slow start"
