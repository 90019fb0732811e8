#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the stand-in platform need.
# Idempotent: packages already present are skipped, so a second run costs a second.
set -euo pipefail

pkgs=(
  # toolchain and run time
  wine wine64 wine64-tools libwine-dev xvfb x11-apps imagemagick
  cmake make g++ python3 python3-pil
  # libraries
  libcurl4-openssl-dev libsqlite3-dev libjsoncpp-dev libtinyxml2-dev libosip2-dev
  libvlc-dev vlc-plugin-base libmediainfo0v5
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # fonts with CJK glyphs
  fonts-wqy-microhei
  # tests
  doctest-dev openssl sqlite3 ffmpeg
  gir1.2-gst-rtsp-server-1.0 python3-gi gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
