#!/usr/bin/env bash
# A window that stops answering, met by an end-to-end script: hung_window.sh SOURCE_DIR
# BUILD_DIR OUT_DIR. The driver gives up on it, naming it, and the script ends at once with the
# stuck thread's stack (a plain SendMessage waited until the test's cap, saying nothing).
source "$1/tools/driver/e2e_lib.sh"
e2e_begin hung "$@"
export LUMDRIVER_ANSWER_MS=3000

# A driver ended from outside (here killed while it waits) is said so, with the code it never
# chose: an exit code alone was all an earlier failure left.
( exec {e2e_stderr}>"$work/ended"; $driver find --title "no such window" --timeout 600000 >/dev/null 2>&1 ) &
waiter=$!
wait_for 60 "the waiting driver did not start" pgrep -f "lumdriver.exe find --title no such window"
pkill -KILL -f "lumdriver.exe find --title no such window"
wait "$waiter" || true
grep -q "^lumdriver ended with 137, the driver itself with nothing: find --title no such window" "$work/ended" ||
  fail "a driver ended from outside was not said so: $(cat "$work/ended")"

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

# A script that outlives its cap's warning says what it waits on before ctest ends it: here a
# script whose cap is 150 s, started a while after its shell (as a slow display would). Its
# wait is ended once the watchdog has shown it; the script then ends as usual.
LUMARIS_E2E_TIMEOUT=150 bash -c '
  sleep 5
  source "$1/tools/driver/e2e_lib.sh"
  e2e_begin watched "$@"
  sleep 600' watched "$src" "$build" "$out" 2>"$work/watched" &
watched=$!
e2e_pids+=($watched)
await 120 grep -q " sleep 600$" "$work/watched" || { cat "$work/watched"; fail "the watchdog did not show what the script waits on"; }
pkill -P "$watched" -xf "sleep 600" || true
wait "$watched" || true
cat "$work/watched"
grep -q "^the script still runs 30 s after its start (ctest ends it at 150 s); its processes:" "$work/watched" ||
  fail "the watchdog did not say when it spoke"
echo "the watchdog spoke before the cap"
