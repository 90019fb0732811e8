#!/usr/bin/env bash
# Makes the sample recordings the stand-in serves over HTTP: short H.264 MP4 files with the
# index at the front, generated with Debian's ffmpeg (nothing is downloaded).
#   bash make_media.sh DIR [SECONDS] [COUNT]
# writes DIR/record1.mp4 ... DIR/record<COUNT>.mp4 (one by default), each a different test
# picture, and keeps those already made.
set -euo pipefail
dir=$1
seconds=${2:-10}
count=${3:-1}
sources=(testsrc testsrc2 smptebars)
mkdir -p "$dir"
for i in $(seq "$count"); do
  out="$dir/record$i.mp4"
  [ -s "$out" ] && continue
  ffmpeg -loglevel error -y -f lavfi -i "${sources[$(( (i - 1) % ${#sources[@]} ))]}=size=320x240:rate=25" \
    -t "$seconds" -c:v libx264 -preset ultrafast -profile:v baseline -g 25 -pix_fmt yuv420p -movflags +faststart \
    "$out.tmp.mp4"
  mv "$out.tmp.mp4" "$out"
done
