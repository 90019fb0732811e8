#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the stand-in platform need.
# Idempotent: packages already present are skipped, so a second run costs a second.
set -euo pipefail

pkgs=(
  # toolchain and run time
  wine wine64 wine64-tools libwine-dev xvfb x11-apps imagemagick
  cmake make g++ python3 python3-pil locales
  # libraries
  libcurl4-openssl-dev libsqlite3-dev libjsoncpp-dev libtinyxml2-dev libosip2-dev
  libvlc-dev vlc-plugin-base libmediainfo0v5 libx11-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libjpeg62-turbo-dev
  # the web views' engine: only the headless shell (the full browser calls out at start-up)
  chromium-headless-shell
  # the map page: Leaflet, and the Natural Earth country outlines shipped with geopandas
  libjs-leaflet python3-geopandas
  # fonts with CJK glyphs
  fonts-wqy-microhei
  # tests
  doctest-dev openssl sqlite3 ffmpeg sip-tester gdb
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

# Wine takes both its ANSI code page (936) and the charset of command lines and file names from
# the locale: without a real zh_CN.UTF-8 locale, Chinese arguments reach the programs garbled.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
