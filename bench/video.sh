#!/usr/bin/env bash
# Video benchmark: the client's display path against the least work any client must do without
# a graphics card, on the same stand-in cameras in one run, the two alternating.
#   client: bench_video.exe plays N streams with the LibVLC back-end into the video grid's N panes;
#           counted: the client, Xvfb and the wineserver (all three are its display path).
#   floor:  one `ffmpeg -vf scale=W:H:flags=fast_bilinear -pix_fmt bgra -f null -` per stream,
#           decoding and scaling to the pane's pixel size in 32-bit colour; counted the same way.
# Cases as an operator watches: 1 x 1920x1080 in a full pane, 4 x 1280x720 in 4 panes,
# 16 x 640x360 in 16 panes, over a 1600x900 grid area.
#   bash bench/video.sh [SECONDS] [ROUNDS] [STREAMS...]   (run by hand, never by CI)
# STREAMS picks cases by their stream count (1, 4, 16); all three without.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
seconds=${1:-10}
rounds=${2:-2}
shift $(($# < 2 ? $# : 2))
picked=" ${*:-1 4 16} "
area_w=1600
area_h=900
bash "$root/tools/build.sh" --target bench_video >/dev/null
source "$root/tools/testenv.sh"

work=$(mktemp -d)
campid=
cleanup() {
  [ -n "$campid" ] && kill "$campid" 2>/dev/null || true
  rm -rf "$work"
  lumaris_env_cleanup
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
calc() { awk "BEGIN { print $1 }"; }
ticks() { awk '{print $14, $15}' "/proc/$1/stat" 2>/dev/null || echo "0 0"; }   # user system
hwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
now() { date +%s.%N; }
# Waits (bounded) until the file holds a line matching the pattern.
wait_for() {
  local file=$1 pattern=$2 limit=$3 start
  start=$(now)
  until grep -q "$pattern" "$file" 2>/dev/null; do
    awk "BEGIN { exit !($(now) - $start > $limit) }" && return 1   # (in print, > would write a file)
    sleep 0.02
  done
}

# The display path's shared processes: our Xvfb and the wineserver of our prefix.
xvfb=${lumaris_xvfb:-}
wineserver=
for p in $(pgrep -u "$(id -u)" -x 'wineserver(64)?'); do   # Debian runs wineserver64
  if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then wineserver=$p; fi
done
shared_pids="${xvfb:-} ${wineserver:-}"

# User and system ticks summed over pids.
sum_ticks() {
  local u=0 s=0 t
  for p in "$@"; do t=($(ticks "$p")); u=$((u + t[0])); s=$((s + t[1])); done
  echo "$u $s"
}

# Prints: cpu user% sys% of own processes, of Xvfb, of the wineserver, total%.
cpu_line() {   # own0 own1 x0 x1 w0 w1 wall
  local -a o0=($1) o1=($2) x0=($3) x1=($4) w0=($5) w1=($6)
  local wall=$7
  calc "100 * ($((o1[0] - o0[0]))) / $hz / $wall" | tr '\n' ' '
  calc "100 * ($((o1[1] - o0[1]))) / $hz / $wall" | tr '\n' ' '
  calc "100 * ($((x1[0] - x0[0]))) / $hz / $wall" | tr '\n' ' '
  calc "100 * ($((x1[1] - x0[1]))) / $hz / $wall" | tr '\n' ' '
  calc "100 * ($((w1[0] - w0[0]))) / $hz / $wall" | tr '\n' ' '
  calc "100 * ($((w1[1] - w0[1]))) / $hz / $wall" | tr '\n' ' '
  calc "100 * ($((o1[0] - o0[0] + o1[1] - o0[1] + x1[0] - x0[0] + x1[1] - x0[1] + w1[0] - w0[0] + w1[1] - w0[1]))) / $hz / $wall"
}

report() {   # name streams pane cpu-fields(7) rss_mb fps_mean fps_min first_median first_max
  printf '%-6s streams=%-2d pane=%-9s cpu=%6.1f%% (own user %.1f sys %.1f | Xvfb user %.1f sys %.1f | wineserver user %.1f sys %.1f) peak_rss_mb=%.1f fps_mean=%.1f fps_min=%.1f first_ms_median=%s first_ms_max=%s\n' \
    "$1" "$2" "$3" "${10}" "$4" "$5" "$6" "$7" "$8" "$9" "${11}" "${12}" "${13}" "${14}" "${15}"
}

run_client() {   # n base -> one result line; the grid's pane size into $work/pane
  local n=$1 base=$2 out=$work/client.out
  : >"$out"
  (cd "$build/bench/video" && exec wine ./bench_video.exe "$n" "$seconds" "$base" "$area_w" "$area_h" >"$out" 2>/dev/null) &
  local wpid=$!
  wait_for "$out" '^START' 90 || { echo "client did not start" >&2; kill "$wpid"; return 1; }
  local cpid; cpid=$(sed -n 's/^START pid=//p' "$out")
  local o0 x0 w0 t0 o1 x1 w1 t1
  o0=$(sum_ticks "$cpid"); x0=$(sum_ticks $xvfb); w0=$(sum_ticks $wineserver); t0=$(now)
  wait_for "$out" '^END' $((seconds + 60))
  o1=$(sum_ticks "$cpid"); x1=$(sum_ticks $xvfb); w1=$(sum_ticks $wineserver); t1=$(now)
  wait "$wpid" || true
  local line; line=$(grep '^client' "$out")
  local pane; pane=$(sed -n 's/.*pane=\([0-9]*x[0-9]*\).*/\1/p' <<<"$line")
  echo "$pane" >"$work/pane"   # the floor scales to the grid's real pane size
  local cpu; cpu=$(cpu_line "$o0" "$o1" "$x0" "$x1" "$w0" "$w1" "$(calc "$t1 - $t0")")
  report client "$n" "$pane" $cpu "$(sed -n 's/.*peak_rss_mb=\([0-9.]*\).*/\1/p' <<<"$line")" \
    "$(sed -n 's/.*fps_mean=\([0-9.]*\).*/\1/p' <<<"$line")" "$(sed -n 's/.*fps_min=\([0-9.]*\).*/\1/p' <<<"$line")" \
    "$(sed -n 's/.*first_ms_median=\([0-9]*\).*/\1/p' <<<"$line")" "$(sed -n 's/.*first_ms_max=\([0-9]*\).*/\1/p' <<<"$line")"
}

frames_of() { grep -o 'frame=[0-9]*' "$1" 2>/dev/null | tail -1 | cut -d= -f2 || true; }

run_floor() {   # n base pane_w pane_h
  local n=$1 base=$2 pw=$3 ph=$4 pids=() firsts=() start i
  start=$(now)
  for i in $(seq 1 "$n"); do
    : >"$work/progress$i"
    ffmpeg -nostdin -loglevel error -rtsp_transport tcp -i "$base$i" \
      -vf "scale=$pw:$ph:flags=fast_bilinear" -pix_fmt bgra -f null - \
      -progress "$work/progress$i" -stats_period 0.05 &
    pids+=($!)
  done
  for i in $(seq 1 "$n"); do
    until [ "$(frames_of "$work/progress$i")" -gt 0 ] 2>/dev/null; do sleep 0.01; done
    firsts+=($(calc "int(1000 * ($(now) - $start))"))
  done
  sleep 2   # past the start-up, as the client
  local f0=() f1=() o0 x0 w0 t0 o1 x1 w1 t1 rss=0
  for i in $(seq 1 "$n"); do f0+=($(frames_of "$work/progress$i")); done
  o0=$(sum_ticks "${pids[@]}"); x0=$(sum_ticks $xvfb); w0=$(sum_ticks $wineserver); t0=$(now)
  sleep "$seconds"
  o1=$(sum_ticks "${pids[@]}"); x1=$(sum_ticks $xvfb); w1=$(sum_ticks $wineserver); t1=$(now)
  for i in $(seq 1 "$n"); do f1+=($(frames_of "$work/progress$i")); rss=$((rss + $(hwm_kb "${pids[$((i - 1))]}"))); done
  kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null || true
  local wall; wall=$(calc "$t1 - $t0")
  local sum=0 min=1e9 fps
  for i in $(seq 0 $((n - 1))); do
    fps=$(calc "(${f1[$i]} - ${f0[$i]}) / $wall"); sum=$(calc "$sum + $fps")
    min=$(calc "($fps < $min) ? $fps : $min")
  done
  local sorted; sorted=($(printf '%s\n' "${firsts[@]}" | sort -n))
  local cpu; cpu=$(cpu_line "$o0" "$o1" "$x0" "$x1" "$w0" "$w1" "$wall")
  report floor "$n" "${pw}x$ph" $cpu "$(calc "$rss / 1024")" "$(calc "$sum / $n")" "$min" \
    "${sorted[$((n / 2))]}" "${sorted[$((n - 1))]}"
}

field() { sed -n "s/.*$1=\\([0-9.]*\\).*/\\1/p"; }
cpu_of() { sed -n 's/.*cpu= *\([0-9.]*\)%.*/\1/p'; }

for streams in "1 1920x1080" "4 1280x720" "16 640x360"; do
  read -r n size <<<"$streams"
  [[ $picked == *" $n "* ]] || continue
  portfile=$work/ports
  : >"$portfile"
  /usr/bin/python3 "$root/tools/cameras/rtsp_cameras.py" --cameras "$(seq -s, -f 'cam%g' 1 "$n")" \
    --size "$size" >"$portfile" 2>/dev/null &
  campid=$!
  wait_for "$portfile" READY 30
  base="rtsp://127.0.0.1:$(awk '/READY/ {print $2}' "$portfile")/cam"
  echo "== $n x $size in the grid's $n-window layout, ${seconds}s x $rounds rounds"
  ccpu=0; fcpu=0; cmem=0; fmem=0; cframe=0; fframe=0
  for r in $(seq 1 "$rounds"); do
    c=$(run_client "$n" "$base"); echo "$c"
    IFS=x read -r pw ph <"$work/pane"
    f=$(run_floor "$n" "$base" "$pw" "$ph"); echo "$f"
    ccpu=$(calc "$ccpu + $(cpu_of <<<"$c")"); fcpu=$(calc "$fcpu + $(cpu_of <<<"$f")")
    # CPU per frame as well: a floor still working off what it buffered while it started
    # decodes more frames a second than the cameras send.
    cframe=$(calc "$cframe + $(cpu_of <<<"$c") / $(field fps_mean <<<"$c")")
    fframe=$(calc "$fframe + $(cpu_of <<<"$f") / $(field fps_mean <<<"$f")")
    cmem=$(calc "$cmem + $(field peak_rss_mb <<<"$c")"); fmem=$(calc "$fmem + $(field peak_rss_mb <<<"$f")")
  done
  printf 'ratio  streams=%-2d cpu=%.2fx cpu_per_frame=%.2fx memory=%.2fx (client / floor, means over %d rounds)\n' \
    "$n" "$(calc "$ccpu / $fcpu")" "$(calc "$cframe / $fframe")" "$(calc "$cmem / $fmem")" "$rounds"
  kill "$campid" 2>/dev/null; wait "$campid" 2>/dev/null || true
  campid=
done
