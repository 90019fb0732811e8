#!/usr/bin/env bash
# Runs one test program with its output in a file and prints the file when it ends.
# Wine hands the program's stderr to every process it starts on the program's behalf (a
# wineserver or service started again, a helper program); one of them outliving the test
# kept ctest's pipe open, and ctest waited for it until the time-out although the test had
# passed.
# A program still running after LUMARIS_HANG_S seconds (set by the build a little under
# ctest's cap; 1125 when run by hand) has hung: the case it is in and its threads' stacks are
# printed and it is ended, before ctest's cap, whose SIGKILL would leave no output.
# A window program comes here twice (through its own display's script): the inner one watches.
case "$1 ${2:-}" in "bash "*/own_output.sh) exec "$@" ;; esac
out=$(mktemp)
stacks=$(mktemp)
export LUMARIS_CASE_FILE=$(mktemp)   # the test program names the case it is in
hang=${LUMARIS_HANG_S:-1125}
show() { cat "$out" "$stacks"; rm -f "$out" "$stacks" "$LUMARIS_CASE_FILE"; }
"$@" >"$out" 2>&1 </dev/null &
pid=$!
# The program's threads as Wine sees them (its own frames named by addr2line), then as gdb
# sees them (LibVLC's and FFmpeg's threads; Wine's frames end at its system-call gate).
wine_stacks() {
  local exe=${1##*/} line
  timeout 30 winedbg --command "bt all" 2>&1 </dev/null |
    awk -v exe="$exe" '/^Backtracing for thread/ {keep = index($0, exe) > 0} keep' |
    while IFS= read -r line; do
      if [[ $line =~ in\ ${exe%.exe}\ \(\+(0x[0-9a-f]+)\) ]]; then
        line="$line  $(addr2line -f -C -e "$1" "${BASH_REMATCH[1]}" | paste -sd' ')"
      fi
      printf '%s\n' "$line"
    done
}
dump_and_end() {
  sleep "$hang"
  kill -0 "$pid" 2>/dev/null || return 0
  {
    echo "=== HANG: still running after ${hang} s, in test case \"$(cat "$LUMARIS_CASE_FILE")\"; its threads:"
    [ "$1" = wine ] && wine_stacks "$2"
    timeout 20 gdb -p "$pid" -batch -nx -ex "thread apply all bt 30" </dev/null 2>&1 |
      grep -v '^\[New LWP\|^warning: \|^\[Thread debugging'
  } >"$stacks" 2>&1
  kill "$pid" 2>/dev/null
}
# Holding none of ctest's pipes: it writes to its own file.
dump_and_end "$@" >/dev/null 2>&1 </dev/null &
watch=$!
end_watch() { pkill -P "$watch" 2>/dev/null; kill "$watch" 2>/dev/null; wait "$watch" 2>/dev/null; }
trap 'kill "$pid" 2>/dev/null; end_watch; show; exit 143' TERM
wait "$pid"
rc=$?
end_watch
show
exit $rc
