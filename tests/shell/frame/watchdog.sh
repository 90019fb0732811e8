#!/usr/bin/env bash
# The exit watchdog ends the hanging process and only it: watchdog.sh BUILD_DIR OUT_DIR. Two
# processes named lumaris.exe run in one prefix; the armed one must end with the watchdog's
# code while the other keeps running (a name-based kill would end both).
set -euo pipefail
build=$1
out=$2
export WINEDEBUG=-all
work=$(mktemp -d "$out/watchdog.XXXXXX")
mkdir -p "$work/a" "$work/b"
cp "$build/tests/shell/frame/watchdog/lumaris.exe" "$work/a/"
cp "$build/tests/shell/frame/watchdog/lumaris.exe" "$work/b/"
fail() { echo "FAIL: $*" >&2; exit 1; }
(cd "$work/b" && exec wine lumaris.exe wait >/dev/null 2>&1) & neighbour=$!
cleanup() { kill "$neighbour" 2>/dev/null || true; }
trap cleanup EXIT
(cd "$work/a" && exec wine lumaris.exe arm 500 >"$work/a/out" 2>&1) & hanging=$!
ended=
for _ in $(seq 300); do kill -0 "$hanging" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
[ -n "$ended" ] || fail "the watchdog did not end the hanging process"
set +e
wait "$hanging"
code=$?
set -e
grep -q armed "$work/a/out" || fail "the watchdog was not armed: $(cat "$work/a/out")"
[ "$code" -eq 3 ] || fail "the hanging process ended with $code, not the watchdog's 3"
kill -0 "$neighbour" 2>/dev/null || fail "the other lumaris.exe was ended too"
echo "the watchdog ended only its own process"
