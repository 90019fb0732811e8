#!/usr/bin/env bash
# Video benchmark: N camera streams (1, 4, 16) played and drawn by the LibVLC back-end in one
# process, side by side with `ffmpeg -rtsp_transport tcp -i URL -f null -` (the decode floor)
# on the same stand-in cameras. Prints CPU, memory and first-picture times and the ratios.
#   bash bench/video.sh [SECONDS]          (run by hand, never by CI)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
seconds=${1:-10}
bash "$root/tools/build.sh" --target bench_video >/dev/null
source "$root/tools/testenv.sh"

cams=$(seq -s, -f 'cam%g' 1 16)
portfile=$(mktemp)
/usr/bin/python3 "$root/tools/cameras/rtsp_cameras.py" --cameras "$cams" >"$portfile" 2>/dev/null &
campid=$!
trap 'kill $campid 2>/dev/null; lumaris_env_cleanup' EXIT
for _ in $(seq 100); do grep -q READY "$portfile" && break; sleep 0.1; done
base="rtsp://127.0.0.1:$(awk '/READY/ {print $2}' "$portfile")/cam"

cpu_of() {   # user+system seconds of a pid
  awk '{print ($14 + $15) / '"$(getconf CLK_TCK)"'}' "/proc/$1/stat" 2>/dev/null || echo 0
}
calc() { awk "BEGIN { print $1 }"; }
hwm_of() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

for n in 1 4 16; do
  client=$(cd "$build/bench/video" && wine ./bench_video.exe "$n" "$seconds" "$base" 2>/dev/null | grep '^client')
  pids=()
  for i in $(seq 1 "$n"); do
    ffmpeg -nostdin -loglevel error -rtsp_transport tcp -i "$base$i" -f null - &
    pids+=($!)
  done
  sleep 2
  c0=0; for p in "${pids[@]}"; do c0=$(calc "$c0 + $(cpu_of "$p")"); done
  sleep "$seconds"
  c1=0; mem=0
  for p in "${pids[@]}"; do
    c1=$(calc "$c1 + $(cpu_of "$p")"); mem=$((mem + $(hwm_of "$p")))
  done
  kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null || true
  ff_cpu=$(calc "100 * ($c1 - $c0) / $seconds")
  ff_mem=$(calc "$mem / 1024")
  cl_cpu=$(sed -n 's/.*cpu_core_pct=\([0-9.]*\).*/\1/p' <<<"$client")
  cl_mem=$(sed -n 's/.*peak_rss_mb=\([0-9.]*\).*/\1/p' <<<"$client")
  echo "$client"
  printf 'ffmpeg streams=%d cpu_core_pct=%.1f peak_rss_mb=%.1f\n' "$n" "$ff_cpu" "$ff_mem"
  printf 'ratio  streams=%d cpu=%.2fx memory=%.2fx\n' "$n" "$(calc "$cl_cpu / $ff_cpu")" \
    "$(calc "$cl_mem / $ff_mem")"
done
