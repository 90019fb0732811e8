#!/usr/bin/env bash
# Makes the sample recordings the stand-in serves over HTTP: short H.264 MP4 files with the
# index at the front, generated with Debian's ffmpeg (nothing is downloaded).
#   bash make_media.sh DIR [SECONDS]
set -euo pipefail
dir=$1
seconds=${2:-10}
mkdir -p "$dir"
out="$dir/record1.mp4"
[ -s "$out" ] && exit 0
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25" -t "$seconds" \
  -c:v libx264 -preset ultrafast -profile:v baseline -g 25 -pix_fmt yuv420p -movflags +faststart "$out.tmp.mp4"
mv "$out.tmp.mp4" "$out"
