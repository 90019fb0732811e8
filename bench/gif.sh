#!/usr/bin/env bash
# GIF benchmark: the client's GIF maker against plain ffmpeg making the same GIF from the same
# pictures (one palette of at most 256 colours per frame, no dithering, two seconds a frame,
# looping), alternating, several rounds. Prints wall time, the ratio client/ffmpeg and the
# peak resident memory of each.
#   bash bench/gif.sh [PICTURES] [ROUNDS]          (run by hand, never by CI)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
count=${1:-50}
rounds=${2:-3}
bash "$root/tools/build.sh" --target bench_gif >/dev/null
source "$root/tools/testenv.sh"

work=$(mktemp -d)
cleanup() { rm -rf "$work"; lumaris_env_cleanup; }
trap cleanup EXIT

# 1280x720 JPEG pictures with camera-like noise: thousands of colours each.
ffmpeg -loglevel error -f lavfi -i "testsrc2=s=1280x720:r=1,noise=alls=12:allf=t" -frames:v "$count" \
  -q:v 3 "$work/pic%03d.jpg"
pictures=("$work"/pic*.jpg)
bench="$build/bench/gif/bench_gif.exe"
wine "$bench" "$work/warm.gif" "${pictures[0]}" >/dev/null    # prefix and wineserver up

run_client() { /usr/bin/time -f "%e %M" -o "$work/time" wine "$bench" "$work/client.gif" "${pictures[@]}" >/dev/null; }
run_ffmpeg() {
  /usr/bin/time -f "%e %M" -o "$work/time" ffmpeg -loglevel error -y -framerate 0.5 -i "$work/pic%03d.jpg" \
    -vf "split[a][b];[a]palettegen=stats_mode=single:reserve_transparent=0[p];[b][p]paletteuse=new=1:dither=none" \
    -loop 0 "$work/ffmpeg.gif"
}
client_s=0; ffmpeg_s=0; client_kb=0; ffmpeg_kb=0
for r in $(seq "$rounds"); do
  run_client; read -r s kb <"$work/time"
  client_s=$(awk "BEGIN { print $client_s + $s }"); [ "$kb" -gt "$client_kb" ] && client_kb=$kb
  run_ffmpeg; read -r s kb <"$work/time"
  ffmpeg_s=$(awk "BEGIN { print $ffmpeg_s + $s }"); [ "$kb" -gt "$ffmpeg_kb" ] && ffmpeg_kb=$kb
done
frames() { ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
echo "pictures: $count x 1280x720 JPEG, rounds: $rounds"
echo "client: frames $(frames "$work/client.gif"), $(stat -c %s "$work/client.gif") bytes," \
     "mean $(awk "BEGIN { printf \"%.2f\", $client_s / $rounds }") s, peak $((client_kb / 1024)) MiB"
echo "ffmpeg: frames $(frames "$work/ffmpeg.gif"), $(stat -c %s "$work/ffmpeg.gif") bytes," \
     "mean $(awk "BEGIN { printf \"%.2f\", $ffmpeg_s / $rounds }") s, peak $((ffmpeg_kb / 1024)) MiB"
echo "time ratio client/ffmpeg: $(awk "BEGIN { printf \"%.2f\", $client_s / $ffmpeg_s }")"
