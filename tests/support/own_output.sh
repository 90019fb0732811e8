#!/usr/bin/env bash
# Runs one test program with its output in a file and prints the file when it ends.
# Wine hands the program's stderr to every process it starts on the program's behalf (a
# wineserver or service started again, a helper program); one of them outliving the test
# kept ctest's pipe open, and ctest waited for it until the time-out although the test had
# passed.
out=$(mktemp)
show() { cat "$out"; rm -f "$out"; }
"$@" >"$out" 2>&1 </dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null; show; exit 143' TERM
wait "$pid"
rc=$?
show
exit $rc
