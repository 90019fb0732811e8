#!/usr/bin/env bash
# The real client's half of bench/soak.sh: lumaris.exe logged in as the operator against the
# stand-in platform server (16 extra stand-in cameras from bench/soak/devices_soak.json), on an
# Xvfb display and a Wine prefix of its own. VmRSS of the client every 30 s and the slope after
# the first two minutes (the warm-up).
#   soak_client.sh streams STREAMS MINUTES [CYCLES]   STREAMS cameras played from the device
#       tree into video browsing's grid for MINUTES; then 全部关闭 and VmRSS 30 s later against
#       the figure before the first play. CYCLES (default 1) plays and closes that many times in
#       one client: a figure that stays put after the second close is a one-off cost (libraries,
#       pools), one that grows with each cycle is left over. After each close: where the
#       difference sits by mapping (bench/soak/mem_map.py) and what glibc's arenas hold, before
#       and after a malloc_trim(0) (bench/soak/malloc_info.sh, through gdb).
#   soak_client.sh idle MINUTES              video browsing open, nothing plays; the alarm poll
#       every 2 s, the device changes every 2 s ([Device] changePollSec), the class plan every
#       5 s, three cameras flipping online/alarm every 20 s, a new alarm every 60 s, and every
#       5 minutes a burst of broken replies on those calls.
# Both end by leaving the client through its exit question and print the panel message pool's
# in-use count with every module closed against the count when the main window opened.
# Loopback only. Run by hand (bash bench/soak.sh --client / --idle), never by CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
mode=$1
case $mode in
  streams) streams=${2:-16}; minutes=${3:-10}; cycles=${4:-1} ;;
  idle) streams=0; minutes=${2:-30}; cycles=1 ;;
  *) echo "usage: soak_client.sh streams STREAMS MINUTES | idle MINUTES" >&2; exit 2 ;;
esac
cmake --build "$build" -j4 --target lumaris plixUpload resource_files lumdriver >/dev/null
# A prefix per kind of run: two runs on one prefix end each other's client.
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix-soak-$mode$streams}
source "$root/tools/testenv.sh"

work=$(mktemp -d)
standin=
client=
keep_work=
cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  [ -n "$standin" ] && kill "$standin" 2>/dev/null || true
  lumaris_env_cleanup
  if [ -n "$keep_work" ]; then echo "the client's folder (console.log, log\\) is kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

calc() { awk "BEGIN { print $1 }"; }
now() { date +%s; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
# Anonymous and file-backed parts: libraries mapped at the first play are file-backed.
rss_parts() { awk '/^RssAnon/ {a = $2} /^RssFile/ {f = $2} END {printf "anon=%.1f MB file=%.1f MB", a / 1024, f / 1024}' "/proc/$1/status"; }
slope_per_min() {   # FILE FROM: least-squares slope of "t kb" lines with t >= FROM, MB a minute
  awk -v from="$2" '$1 >= from { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
    END { if (n < 2 || n * sxx == sx * sx) print "n/a"; else printf "%.2f", 60 * (n * sxy - sx * sy) / (n * sxx - sx * sx) / 1024 }' "$1"
}
control() { curl -sf -X POST -H 'Content-Type: application/json' -d "$2" "$url/__standin/$1" >/dev/null; }

# The stand-in's sample data with the soak's cameras beside it (lists of devices*.json join).
mkdir -p "$work/data"
ln -s "$root"/tools/standin/data/* "$work/data/"
ln -s "$root/bench/soak/devices_soak.json" "$work/data/devices_soak.json"
/usr/bin/python3 "$root/tools/standin/server.py" --port 0 --port-file "$work/port" --exit-with-parent \
  --data "$work/data" 2>/dev/null &
standin=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || { echo "the stand-in platform server did not start" >&2; exit 1; }
url=http://127.0.0.1:$(cat "$work/port")
folder=$work/client
bash "$root/tools/program_folder.sh" --clean "$build" "$folder" "$url" >/dev/null
if [ "$mode" = idle ]; then
  printf '\r\n[Device]\r\nchangePollSec=2\r\n' >>"$folder/Corvane.ini"
  printf '\r\n[TestTimers]\r\nAlarmPollMs=2000\r\nClassPlanMs=5000\r\n' >>"$folder/Corvane.ini"
  control state "$(cat "$root/tests/data/modules/management/e2e_alarm_state.json")"
fi

(cd "$folder" && exec wine lumaris.exe >console.log 2>&1) &
client=$!
driver="wine $build/tools/driver/lumdriver.exe"
fail() { echo "$*" >&2; exit 1; }
source "$root/tools/driver/driver_lib.sh"
frame=$(log_in_operator)
[ -n "$frame" ] || fail "the main window did not appear"
open_video_browsing "$frame"
for _ in $(seq 240); do spyl_tree_filled && break; sleep 0.25; done
# The client's Linux process: the one of this prefix running lumaris.exe.
pid=
for p in $(pgrep -f 'lumaris\.exe'); do
  tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { pid=$p; break; }
done
[ -n "$pid" ] || fail "no lumaris.exe process of this prefix"
runlog=$folder/log/appRun.log

# The grid numbers its windows 100 + row * 4 + column, whatever the layout.
pane_id() {
  local columns
  case $streams in 1) columns=1 ;; 4) columns=2 ;; 6 | 9) columns=3 ;; *) columns=4 ;; esac
  echo $((100 + $1 / columns * 4 + $1 % columns))
}
# A window plays when its status reads "视频播放中..." or, once the rate timer ran, its rate.
pane_plays() {
  case $($driver text "$spyl_grid" "$(pane_id "$1")" 2>/dev/null) in
    视频播放中... | *"(kB/s)") return 0 ;;
    *) return 1 ;;
  esac
}
playing_panes() {
  local n=0 i
  for i in $(seq 0 $((streams - 1))); do pane_plays "$i" && n=$((n + 1)); done
  echo "$n"
}
layout_button() {
  case $1 in
    1) echo "$IDC_CMDBAR_GRID1" ;; 4) echo "$IDC_CMDBAR_GRID4" ;; 6) echo "$IDC_CMDBAR_GRID6" ;;
    9) echo "$IDC_CMDBAR_GRID9" ;; 16) echo "$IDC_CMDBAR_GRID16" ;;
    *) fail "no layout of $1 windows (1, 4, 6, 9 or 16)" ;;
  esac
}

sleep 30   # the tree's and the modules' first replies settle
before=$(rss_kb "$pid")
printf 'client pid=%s logged in, video browsing open: rss=%.1f MB (%s)\n' "$pid" "$(calc "$before / 1024")" "$(rss_parts "$pid")"
python3 "$root/bench/soak/mem_map.py" snapshot "$pid" "$work/map0.json"
[ "$mode" = idle ] || [ -n "${SOAK_NO_GDB:-}" ] || echo "  $(bash "$root/bench/soak/malloc_info.sh" "$pid" "$work/malloc0.xml")"

play_all() {
  local i limit
  # A camera goes to the selected window when it is empty: select the first one, as after login
  # (全部关闭 leaves the last one played selected).
  $driver mouse "$spyl_grid" "$(pane_id 0)" 20 20
  for i in $(seq 1 "$streams"); do
    spyl_play "$frame" "$(printf '浸泡测点%02d' "$i")"
    # Each look-up starts a Wine process: bound the wait by time, not by tries.
    limit=$(($(now) + 60))
    until pane_plays $((i - 1)) || [ "$(now)" -gt "$limit" ]; do sleep 0.25; done
  done
  limit=$(($(now) + 120))
  until [ "$(playing_panes)" -eq "$streams" ] || [ "$(now)" -gt "$limit" ]; do sleep 1; done
  echo "playing: $(playing_panes) of $streams windows"
  import -window root "$work/playing.png" 2>/dev/null && cp "$work/playing.png" "$build/soak_client_playing.png" || true
}

# VmRSS every 30 s for the run's minutes into $samples; the idle mode's events meanwhile.
sample_run() {
  local t0 end t kb next tick=0
  : >"$samples"
  t0=$(now)
  end=$((t0 + minutes * 60))
  while [ "$(now)" -lt "$end" ]; do
    t=$(($(now) - t0))
    kb=$(rss_kb "$pid")
    [ "$kb" -gt 0 ] || { keep_work=1; client=; fail "the client ended"; }
    echo "$t $kb" >>"$samples"
    printf '  t=%4ds rss=%7.1f MB\n' "$t" "$(calc "$kb / 1024")"
    next=$((t0 + t + 30))
    while [ "$(now)" -lt "$next" ] && [ "$(now)" -lt "$end" ]; do
      sleep 10
      [ "$mode" = idle ] || continue
      # A long day in minutes, on 10 s ticks: device states that change every 20 s, a new alarm
      # every minute, and every 5 minutes a burst of broken replies on the polled calls.
      tick=$((tick + 1))
      if [ $((tick % 2)) -eq 0 ]; then
        for dev in 34020000001320000002 34020000001320000003 34020000001320005001; do
          control deviceState "{\"deviceNum\": \"$dev\", \"online\": $((tick / 2 % 2)), \"alarmStatus\": $(((tick / 2 + 1) % 2))}" || true
        done
      fi
      if [ $((tick % 6)) -eq 0 ]; then
        /usr/bin/python3 "$root/bench/soak/alarm_feed.py" "$url" "$work/alarm_feed.json" || true
      fi
      if [ $((tick % 30)) -eq 0 ]; then
        control fault '[{"kind": "nonjson", "path": "/alarm/getAlarm", "count": 3},
                        {"kind": "close", "path": "/api/mobrix/cameraTree", "count": 2},
                        {"kind": "code0", "path": "/api/mobrix/notOverClassToday", "count": 2, "message": "soak"},
                        {"kind": "delay", "path": "/api/mobrix/cameraTree", "count": 1, "seconds": 5}]' || true
      fi
    done
  done
}

# 全部关闭, VmRSS 30 s later, where it differs from before the first play, and what glibc holds
# (the trim goes last: it changes what the next cycle starts from).
close_all_and_measure() {
  local limit
  $driver click "$frame" "$IDC_CMDBAR_CLOSE_ALL"
  limit=$(($(now) + 120))
  until [ "$(playing_panes)" -eq 0 ] || [ "$(now)" -gt "$limit" ]; do sleep 0.5; done
  sleep 30
  after=$(rss_kb "$pid")
  echo "cycle $1: 30 s after 全部关闭: rss=$(calc "$after / 1024") MB, $(calc "($after - $before) / 1024") MB over before the first play ($(rss_parts "$pid"))"
  python3 "$root/bench/soak/mem_map.py" snapshot "$pid" "$work/map$1.json"
  python3 "$root/bench/soak/mem_map.py" diff "$work/map0.json" "$work/map$1.json"
  [ -n "${SOAK_NO_GDB:-}" ] || echo "  $(bash "$root/bench/soak/malloc_info.sh" "$pid" "$work/malloc$1.xml")"
  [ "$1" -lt "$cycles" ] || [ -n "${SOAK_NO_GDB:-}" ] || {
    echo "  after malloc_trim(0): $(bash "$root/bench/soak/malloc_info.sh" "$pid" "$work/malloc$1t.xml" trim)"
    echo "  after malloc_trim(0): rss=$(calc "$(rss_kb "$pid") / 1024") MB ($(rss_parts "$pid"))"
  }
  afters="$afters $(printf '%.1f' "$(calc "($after - $before) / 1024")")"
}

samples=$work/samples
after=
afters=
if [ "$mode" = streams ]; then
  for _ in $(seq 120); do $driver child "$frame" "$(layout_button "$streams")" >/dev/null 2>&1 && break; sleep 0.25; done
  $driver click "$frame" "$(layout_button "$streams")"
  for cycle in $(seq 1 "$cycles"); do
    play_all
    sample_run
    echo "still playing at the end: $(playing_panes) of $streams windows"
    [ "$cycle" -eq "$cycles" ] || printf 'cycle %d: peak_mb=%.1f slope_after_2min_mb_per_min=%s\n' "$cycle" \
      "$(calc "$(sort -k2 -n "$samples" | tail -n1 | cut -d' ' -f2) / 1024")" "$(slope_per_min "$samples" 120)"
    [ "$cycle" -eq "$cycles" ] && cp "$samples" "$work/samples_last"
    close_all_and_measure "$cycle"
  done
  cp "$work/samples_last" "$samples"
else
  sample_run
fi
slope=$(slope_per_min "$samples" 120)
peak=$(sort -k2 -n "$samples" | tail -n1 | cut -d' ' -f2)
last=$(tail -n1 "$samples" | cut -d' ' -f2)
if [ "$mode" = idle ]; then
  # What the client did meanwhile, from the stand-in's record of it.
  curl -sf "$url/__standin/requests" | /usr/bin/python3 -c '
import json, sys
paths = [r["path"] for r in json.load(sys.stdin)]
print("requests: alarm polls %d, device trees %d, class plans %d, heartbeats %d" % (
    paths.count("/alarm/getAlarm"), paths.count("/api/mobrix/cameraTree"),
    paths.count("/api/mobrix/notOverClassToday"), sum("eartBeat" in p for p in paths)))'
  grep -c "alarm pop-up" "$runlog" 2>/dev/null | sed 's/^/alarm pop-ups in the run log: /' || true
fi

# Leave as an operator does: the close button, then "确认退出"; the pool's lines are the last.
$driver syscommand "$frame" 61536
$driver click "$(dialog_with "$IDC_EXIT_CAPTION" " 退出系统")" 1
for _ in $(seq 240); do kill -0 "$client" 2>/dev/null || break; sleep 0.25; done
client=
pool=$(for f in "$runlog.1" "$runlog"; do [ -f "$f" ] && iconv -f GB18030 -t UTF-8 "$f"; done | grep 'panel message pool' || true)
echo "$pool" | sed 's/^/  /'
at_open=$(echo "$pool" | sed -n 's/.*: \([0-9]*\) records in use when the main window opened.*/\1/p' | tail -n1)
at_exit=$(echo "$pool" | sed -n 's/.*: \([0-9]*\) records in use with every module closed.*/\1/p' | tail -n1)

printf 'client mode=%s streams=%d minutes=%d before_mb=%.1f peak_mb=%.1f last_mb=%.1f slope_after_2min_mb_per_min=%s' \
  "$mode" "$streams" "$minutes" "$(calc "$before / 1024")" "$(calc "$peak / 1024")" "$(calc "$last / 1024")" "$slope"
[ -n "$after" ] && printf ' after_close_30s_mb=%.1f after_minus_before_mb=%.1f' \
  "$(calc "$after / 1024")" "$(calc "($after - $before) / 1024")"
[ -n "$afters" ] && printf ' cycles=%d after_minus_before_mb_by_cycle=%s' "$cycles" "$(echo $afters | tr ' ' ,)"
printf ' pool_at_open=%s pool_at_exit=%s\n' "${at_open:-?}" "${at_exit:-?}"
