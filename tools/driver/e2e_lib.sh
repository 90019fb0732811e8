# The common start of the end-to-end scripts that drive the real client. Sourced:
#   source "$1/tools/driver/e2e_lib.sh"
#   e2e_begin NAME SOURCE_DIR BUILD_DIR OUT_DIR    # work folder, clean-up, own display
#   start_standin [server options]                 # sets base (and standin, its pid)
#   make_program_folder                            # folder, log: the client's program folder
# The script runs in its own Wine prefix (WINEPREFIX, made by its ctest fixture); at exit its
# wineserver and every stand-in it started are ended.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/driver_lib.sh"

e2e_pids=()
client=
e2e_cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  local pid
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}

# e2e_evidence: the screen and the client's run log beside the output, and when the client has
# ended by itself, the end of what it and Wine printed (a crash names itself there).
e2e_evidence() {
  import -window root "$out/${e2e_name}_failure.png" 2>/dev/null || true
  [ -n "${log:-}" ] && cp "$log" "$out/${e2e_name}_failure_appRun.log" 2>/dev/null || true
  if [ -n "${client:-}" ] && ! kill -0 "$client" 2>/dev/null; then
    echo "the client had ended; the end of its console:" >&2
    grep -v "^\[[0-9a-f]*\] " "$work/client_console.log" 2>/dev/null | tail -n 20 >&2 || true
    echo "the end of its run log:" >&2
    [ -n "${log:-}" ] && log_text | tail -n 5 >&2
  elif [ -n "${client:-}" ]; then
    # A client that lives on but does not answer: where each of its threads stands.
    timeout 60 winedbg --command "bt all" >"$out/${e2e_name}_failure_stacks.txt" 2>&1 || true
    echo "the client still runs; its threads' stacks: $out/${e2e_name}_failure_stacks.txt" >&2
  fi
  # A window that did not answer the driver: its thread's stack, here, where a run far away
  # shows it (winedbg names a thread and its process in four hex digits, as the driver does).
  if [ -s "$work/hung" ]; then
    local tid pid
    read -r tid pid < <(sed -nE 's/.* thread ([0-9a-f]+) of process ([0-9a-f]+) .*/\1 \2/p' "$work/hung")
    cat "$work/hung" >&2
    echo "the thread that did not answer:" >&2
    thread_stack "$pid" "$tid" >&2
  fi
}

# thread_stack PROCESS THREAD: one thread's stack (the numbers in hex, as winedbg and the
# driver give them). Quick where "bt all" of every process took over a minute on two loaded
# cores.
thread_stack() { timeout 60 winedbg --command "bt 0x$2" "0x$1" 2>&1 || true; }
# first_threads PROGRAM...: "process thread program" for the first thread of each running
# program of those names.
first_threads() {
  timeout 60 winedbg --command "info thread" 2>/dev/null | awk -v names=" $* " '
    /^[0-9a-f]+ / {pid = $1; exe = $2; first = 1; next}
    first && /^\t/ {first = 0; if (index(names, " " exe " ")) print pid, $1, exe}' || true
}

# ctest ends a script at its cap without a word of where it stood. Two minutes before, the
# script says it: what it waits on, and where the first thread of the client and of the driver
# stand. Counted from the script's start, as ctest counts: its display alone took over a
# minute on two loaded cores, and a watchdog counting from there spoke after the cap.
e2e_watchdog() {
  local cap=${LUMARIS_E2E_TIMEOUT:-0} script=$$ speak
  speak=$(( cap - 120 ))
  [ "$speak" -gt "$SECONDS" ] || return 0
  (
    # Ended with the script (e2e_cleanup), its sleep with it: a sleep left behind would hold
    # ctest's output open, and ctest would wait for it.
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep $(( speak - SECONDS )) </dev/null >/dev/null 2>&1 {e2e_stderr}>&- &
    sleeper=$!
    wait "$sleeper"
    echo "the script still runs $speak s after its start (ctest ends it at $cap s); its processes:" >&2
    ps -eo pid=,ppid=,etimes=,args= | awk -v root="$script" '
      {pid[NR] = $1; parent[NR] = $2; line[NR] = $0}
      END {
        mine[root] = 1
        do { more = 0; for (i = 1; i <= NR; i++) if (mine[parent[i]] && !mine[pid[i]]) { mine[pid[i]] = 1; more = 1 } } while (more)
        for (i = 1; i <= NR; i++) if (mine[pid[i]]) print line[i]
      }' >&2
    import -window root "$out/${e2e_name}_failure.png" 2>/dev/null || true
    local pid tid exe
    first_threads lumaris.exe lumdriver.exe | while read -r pid tid exe; do
      echo "the first thread of $exe:" >&2
      thread_stack "$pid" "$tid" >&2
    done
  ) &
  e2e_pids+=($!)
}

# drive ARGS...: the driver (lumdriver) in the client's prefix. It ends with 3 when a window
# did not answer it for a minute, a thread of the client or of Wine being stuck, and writes
# which into $work/hung: the script ends there with that thread's stack, rather than asking
# again, a minute each time, until the test's cap ends it without a word. Every call after
# that ends the script (or the subshell it runs in) at once.
# A code the driver did not choose itself (Wine could not start it, it crashed, or Wine ended
# it) is said with Wine's own errors, which are kept out of the caller's output otherwise.
drive() {
  local rc=0 said=$work/drive.$BASHPID chosen
  [ -s "$work/hung" ] && exit 1
  rm -f "$said.status"
  LUMDRIVER_HUNG="$work/hung" LUMDRIVER_STATUS="$said.status" WINEDEBUG=-all,err+all \
    wine "$build/tools/driver/lumdriver.exe" "$@" 2>"$said.err" || rc=$?
  # The driver's own words, where the caller wants them.
  grep -v '^[0-9a-f]*:err:' "$said.err" >&2 || true
  if [ "$rc" -eq 3 ]; then
    fail "a window did not answer the driver ($*)" 2>&"$e2e_stderr"
  fi
  chosen=$(cat "$said.status" 2>/dev/null || true)
  if [ "$rc" -ne 0 ] && [ "$chosen" != "$rc" ]; then
    echo "lumdriver ended with $rc, the driver itself with ${chosen:-nothing}: $*" >&"$e2e_stderr"
    grep '^[0-9a-f]*:err:' "$said.err" | tail -n 20 >&"$e2e_stderr" || true
  fi
  rm -f "$said.status" "$said.err"
  return "$rc"
}

# fail WHY: ends the script, leaving the evidence beside its output.
fail() {
  echo "FAIL: $*" >&2
  e2e_evidence
  exit 1
}

e2e_begin() {
  e2e_name=$1
  src=$2
  build=$3
  out=$4
  export WINEDEBUG=-all LC_ALL=zh_CN.UTF-8
  driver=drive
  work=$(mktemp -d "$out/$e2e_name.XXXXXX")
  # The script's own error output, for what must be seen even where a caller silenced a
  # command's (a hung window met while reading a text that may be missing).
  exec {e2e_stderr}>&2
  shots=${LUMARIS_SCREENSHOTS:-$out}
  trap e2e_cleanup EXIT
  trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2; e2e_evidence' ERR
  own_display
  e2e_watchdog
}

# start_standin [server options]: a stand-in platform on a free port, its output in
# $work/standin<N>.log; sets base to its address and standin to its pid.
start_standin() {
  local n=${#e2e_pids[@]} portfile
  portfile=$work/standin$n.port
  /usr/bin/python3 "$src/tools/standin/server.py" "$@" --port 0 --port-file "$portfile" \
    --exit-with-parent >"$work/standin$n.log" 2>&1 &
  standin=$!
  e2e_pids+=("$standin")
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.1; done
  [ -s "$portfile" ] || fail "the stand-in did not start: $(cat "$work/standin$n.log")"
  base="http://127.0.0.1:$(cat "$portfile")"
}

# make_program_folder: the client's program folder for the last stand-in started.
make_program_folder() {
  folder=$work/program
  log=$folder/log/appRun.log
  bash "$src/tools/program_folder.sh" "$build" "$folder" "$base"
}

# The stand-in's fault controls and its record of requests.
control() { curl -s -X POST -H 'Content-Type: application/json' -d "$2" "$base/__standin/$1" >/dev/null; }
# The visible top-level window of a class, or fails.
top_of_class() {
  for _ in $(seq 120); do
    w=$($driver list | awk -F'\t' -v c="$1" '$3 == 1 && $4 == c {print $1; exit}')
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.25
  done
  fail "no window of class $1"
}
# The device tree (1055) of the playback or media page shows in the main window $frame.
playback_tree_shown() { $driver dump "$frame" | awk -F'\t' '$1 == 1055 && $3 == 1' | grep -q .; }
# The playback page's search starts a day back (the year field, two fields right, one down):
# recordings of the last hour lie before today's 00:00:00 in a run just after midnight.
playback_start_day_back() {
  $driver mouse "$frame" "$IDC_PLAYBACK_TREE_START" 4 9
  $driver ctlkey "$frame" "$IDC_PLAYBACK_TREE_START" 0x27
  $driver ctlkey "$frame" "$IDC_PLAYBACK_TREE_START" 0x27
  $driver ctlkey "$frame" "$IDC_PLAYBACK_TREE_START" 0x28
}
# The playback record list hands its first row to the download list: the row (below the page's
# title and header) is clicked, then its right-click menu's first item.
download_first_record() {
  $driver mouse "$frame" 50001 60 70
  $driver mouse "$frame" 50001 60 70 right
  local menu
  menu=$(top_of_class "#32768")
  $driver key "$menu" 0x28; $driver key "$menu" 0x0D
}
requests() { curl -s "$base/__standin/requests"; }
# The run log (code page 936) as UTF-8. Never fails: `log_text | grep -q` under pipefail would
# fail whenever grep ends before iconv has written everything. A byte that is no character is
# left out, not taken for the end of the log.
log_text() { iconv -f GBK -t UTF-8 -c "$log" 2>/dev/null || true; }
# Wine's own errors (a window it could not make, an X error) go to the console the evidence
# shows when the client ended by itself.
start_client() { (cd "$folder" && WINEDEBUG=-all,err+all exec wine lumaris.exe "$@" >>"$work/client_console.log" 2>&1) & client=$!; }
# A first start opens video browsing a second after the main window; a script that opens
# another module waits for it first, so that it does not come to the front over that module.
start_module_opened() { log_text | grep -q '^\[SPYL\] opened'; }
wait_start_module() { await 90 start_module_opened || fail "video browsing did not open at start"; }
# Sets a control's text, waiting while the dialog still sets itself up.
set_text() { await 30 $driver settext "$@" || fail "could not set control $2's text"; }
# The client's main frame: its visible top-level window that is no dialog.
find_frame() {
  local end=$(( SECONDS + 120 )) hwnd
  while [ "$SECONDS" -lt "$end" ]; do
    for hwnd in $($driver list | awk -F'\t' '$3 == 1 && $4 != "#32770" && $5 == "lumaris" {print $1}'); do
      [ "$($driver text "$hwnd" "$IDC_BAR_USER" 2>/dev/null)" != "" ] && { echo "$hwnd"; return 0; }
    done
    sleep 0.25
  done
  fail "no main window appeared"
}

# Waiting on conditions, never on time: a busy or 2-core machine answers late, so every step
# waits for what it needs (a window, a log line, a request) with a generous deadline.
# await SECONDS COMMAND...: true once the command succeeds, false when the time is up.
# The deadline is the clock's, not a count of tries: a check that itself takes seconds on a
# busy machine (a screenshot compared) would otherwise stretch the wait many times over.
await() {
  local end=$(( SECONDS + $1 ))
  shift
  while :; do
    "$@" >/dev/null 2>&1 && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.25
  done
}
# wait_for SECONDS WHAT COMMAND...: as await, but ends the script saying WHAT did not happen.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  await "$seconds" "$@" || fail "$what"
}
# still_shot FILE: photographs the display once it has stopped changing (two pictures a quarter
# second apart are alike), so a picture never catches a window half painted. A display that
# keeps moving (a playing video) is photographed after 5 s as it is.
still_shot() {
  local previous=$work/still_previous.png diff
  mkdir -p "$(dirname "$1")"
  import -window root "$previous"
  for _ in $(seq 20); do
    sleep 0.25
    import -window root "$1"
    diff=$(compare -metric AE "$previous" "$1" null: 2>&1 || true)
    [ "${diff%% *}" = "0" ] && return 0
    cp "$1" "$previous"
  done
}
# screen_changes BEFORE: true once the display differs from the picture BEFORE (up to 30 s),
# e.g. a pop-up drawn by a web page, which has no window of its own to wait for.
screen_changes() {
  local now=$work/screen_now.png diff end=$(( SECONDS + 30 ))
  while [ "$SECONDS" -lt "$end" ]; do
    import -window root "$now"
    diff=$(compare -metric AE "$1" "$now" null: 2>&1 || true)
    [ "${diff%% *}" != "0" ] && return 0
    sleep 0.25
  done
  return 1
}
