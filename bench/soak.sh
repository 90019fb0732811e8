#!/usr/bin/env bash
# Memory soak of the video path: does the client's resident memory stay flat while streams play,
# and does it come back when they close?
#   1. N stand-in cameras (default 16) play at once in the grid of bench_video.exe (the grid and
#      its LibVLC players, no module) for M minutes (default 10). VmRSS of the client every 30 s,
#      the least-squares slope after the first two minutes (the warm-up), and VmRSS 30 s after
#      every stream closed against the figure before the first play.
#   2. The same cameras one at a time in one pane, SECONDS each, closed after each: VmRSS after
#      every close. A growth here comes with each opened stream; a slope in 1 without one here
#      comes with the frames.
#   bash bench/soak.sh [STREAMS] [MINUTES] [SIZE] [ONE_SECONDS]     (run by hand, never by CI)
# The real client, logged in against the stand-in platform (bench/soak_client.sh):
#   bash bench/soak.sh --client [STREAMS] [MINUTES] [CYCLES]   STREAMS cameras played in video
#       browsing, CYCLES times in one client (each cycle's figure after closing, by mapping)
#   bash bench/soak.sh --idle [MINUTES]               a long day's polls at short intervals
# Loopback only: the cameras listen on 127.0.0.1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case ${1:-} in
  --client) shift; exec bash "$root/bench/soak_client.sh" streams "${1:-16}" "${2:-10}" "${3:-1}" ;;
  --idle) shift; exec bash "$root/bench/soak_client.sh" idle "${1:-30}" ;;
esac
build=${LUMARIS_BUILD_DIR:-$root/build}
streams=${1:-16}
minutes=${2:-10}
size=${3:-640x360}
one_seconds=${4:-20}
area_w=1600
area_h=900
cmake --build "$build" -j4 --target bench_video >/dev/null
# A prefix of its own: tests run meanwhile end their wineserver, and with it every program of theirs.
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix-soak}
source "$root/tools/testenv.sh"

work=$(mktemp -d)
campid=
cleanup() {
  [ -n "$campid" ] && kill "$campid" 2>/dev/null || true
  rm -rf "$work"
  lumaris_env_cleanup
}
trap cleanup EXIT

# Six decimals: awk's default six significant digits would round the clock to 10 000 s.
calc() { awk -v OFMT=%.6f "BEGIN { print $1 }"; }
now() { date +%s.%N; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
wait_for() {   # file pattern seconds: until the file holds a matching line
  local limit; limit=$(calc "$(now) + $3")
  until grep -q "$2" "$1" 2>/dev/null; do
    awk "BEGIN { exit !($(now) > $limit) }" && return 1
    sleep 0.2
  done
}
field() { sed -n "s/.*$1=\\([0-9.]*\\).*/\\1/p" | head -n1; }
# Least-squares slope (second column per first column, times 60) over lines "t value" with t >= from.
slope_per_min() {
  awk -v from="$2" '$1 >= from { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
    END { if (n < 2 || n * sxx == sx * sx) print "n/a"; else printf "%.2f", 60 * (n * sxy - sx * sy) / (n * sxx - sx * sx) }' "$1"
}

portfile=$work/ports
/usr/bin/python3 "$root/tools/cameras/rtsp_cameras.py" --cameras "$(seq -s, -f 'cam%g' 1 "$streams")" \
  --size "$size" >"$portfile" 2>/dev/null &
campid=$!
wait_for "$portfile" READY 180 || { echo "the stand-in cameras did not start" >&2; exit 1; }
base="rtsp://127.0.0.1:$(awk '/READY/ {print $2}' "$portfile")/cam"

echo "== $streams x $size at once in the grid's $streams-window layout, $minutes min, VmRSS every 30 s"
out=$work/all.out
samples=$work/all.samples
: >"$samples"
(cd "$build/bench/video" && exec wine ./bench_video.exe "$streams" $((minutes * 60)) "$base" $area_w $area_h 30 \
  >"$out" 2>"$work/all.err") &
bench=$!
wait_for "$out" '^BEFORE' 120 || { echo "bench_video did not start" >&2; exit 1; }
pid=$(field pid <"$out")
wait_for "$out" '^START' 120 || { echo "no stream played" >&2; cat "$work/all.err" >&2; exit 1; }
t0=$(now)
until grep -q '^END' "$out" || ! kill -0 "$bench" 2>/dev/null; do
  t=$(calc "int($(now) - $t0)")
  kb=$(rss_kb "$pid")
  echo "$t $kb" >>"$samples"
  printf '  t=%4ds rss=%7.1f MB\n' "$t" "$(calc "$kb / 1024")"
  for _ in $(seq 150); do grep -q '^END' "$out" && break; sleep 0.2; done
done
wait "$bench" || true
grep -q '^AFTER' "$out" || { echo "bench_video ended early" >&2; cat "$work/all.err" >&2; exit 1; }
grep '^client' "$out" | sed 's/^/  /'
before=$(grep '^BEFORE' "$out" | field rss_kb)
after=$(grep '^AFTER' "$out" | field rss_kb)
fps=$(grep '^client' "$out" | field fps_mean)
slope_kb=$(slope_per_min "$samples" 120)
slope_mb=n/a
[ "$slope_kb" = n/a ] || slope_mb=$(printf '%.2f' "$(calc "$slope_kb / 1024")")
printf 'soak   streams=%d size=%s minutes=%d before_mb=%.1f peak_mb=%.1f slope_after_2min_mb_per_min=%s after_close_30s_mb=%.1f after_minus_before_mb=%.1f\n' \
  "$streams" "$size" "$minutes" "$(calc "$before / 1024")" "$(calc "$(sort -k2 -n "$samples" | tail -n1 | cut -d' ' -f2) / 1024")" \
  "$slope_mb" "$(calc "$after / 1024")" "$(calc "($after - $before) / 1024")"
if [ "$slope_kb" != n/a ] && [ -n "$fps" ]; then
  printf 'per frame: %.2f KB per 1000 painted frames (%d streams at %.1f fps)\n' \
    "$(calc "$slope_kb * 1000 / ($streams * $fps * 60)")" "$streams" "$fps"
fi

echo "== the same $streams cameras one at a time in one pane, ${one_seconds}s each"
out=$work/one.out
(cd "$build/bench/video" && exec wine ./bench_video.exe "$streams" "$one_seconds" "$base" $area_w $area_h 0 one \
  >"$out" 2>"$work/one.err") || true
grep '^CLOSED' "$out" | awk '{ split($4, r, "="); printf "  after stream %s closed (%s): rss=%.1f MB\n", substr($2, 8), $3, r[2] / 1024 }'
before=$(grep '^BEFORE' "$out" | field rss_kb)
grep '^CLOSED' "$out" | awk '{ split($2, s, "="); split($4, r, "="); print s[2], r[2] }' >"$work/one.samples"
per_stream=$(awk 'NR > 2 { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 }
  END { if (n < 2) print "n/a"; else printf "%.1f", (n * sxy - sx * sy) / (n * sxx - sx * sx) }' "$work/one.samples")
last=$(tail -n1 "$work/one.samples" | cut -d' ' -f2)
printf 'one    streams=%d seconds_each=%d before_mb=%.1f after_last_close_mb=%.1f growth_per_stream_kb=%s (after the first two)\n' \
  "$streams" "$one_seconds" "$(calc "$before / 1024")" "$(calc "${last:-0} / 1024")" "$per_stream"
