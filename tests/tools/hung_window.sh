#!/usr/bin/env bash
# A window that stops answering, met by an end-to-end script: hung_window.sh SOURCE_DIR
# BUILD_DIR OUT_DIR. The driver gives up on it, naming it, and the script ends at once with the
# stuck thread's stack (a plain SendMessage waited until the test's cap, saying nothing).
source "$1/tools/driver/e2e_lib.sh"
e2e_begin hung "$@"
export LUMDRIVER_ANSWER_MS=3000

wine "$out/test_tools_hung_window.exe" >"$work/hung.out" 2>&1 &
e2e_pids+=($!)
wait_for 60 "the hung window did not show" grep -q ready "$work/hung.out"

# What the script says goes to its error output, kept here in a file.
rc=0
( exec {e2e_stderr}>"$work/said"; $driver list >/dev/null 2>&1; echo "the list came back" >>"$work/said" ) || rc=$?
cat "$work/said"
[ "$rc" -ne 0 ] || fail "the script went on past the hung window"
grep -q "the list came back" "$work/said" && fail "the driver's list came back"
grep -qE '^lumdriver: window 0x[0-9a-f]+ \(Static\) did not answer in 3000 ms: thread [0-9a-f]{4} of process [0-9a-f]{4} .*test_tools_hung_window\.exe' \
  "$work/said" || fail "the driver did not name the window, its thread and its program"
grep -q "^FAIL: a window did not answer the driver (list)" "$work/said" || fail "the script did not fail on it"
# The stuck thread's stack: the program's main, asleep.
sed -n '/^the thread that did not answer:/,$p' "$work/said" | tr '\n' ' ' |
  grep -q "Sleep+.* main+[^ ]* in test_tools_hung_window" || fail "the stuck thread's stack was not shown"
# Every later question ends the script at once: a subshell stands in for it here.
rc=0
( $driver list >/dev/null 2>&1; echo "asked again" ) >"$work/again" || rc=$?
[ "$rc" -ne 0 ] && [ ! -s "$work/again" ] || fail "a later question was still asked"
echo "the hung window was named and the script ended with its thread's stack"
