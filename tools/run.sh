#!/usr/bin/env bash
# Runs the client against the bundled stand-in platform server, on a fresh Debian 12 machine
# too: installs what is missing, builds, starts the stand-in on 127.0.0.1, prepares a program
# folder under build/run/ and starts lumaris.exe. With no display it runs on a private Xvfb,
# logs in as the operator (operator / Op@2024), opens video browsing, plays two of the
# stand-in's RTSP cameras (which the stand-in starts with the first stream-address request)
# from the device tree, saves a screenshot to build/run/screenshot.png and closes the client;
# --keep leaves it running there until Ctrl+C. On a desktop (DISPLAY set) the client opens on
# it and runs until you close it. The stand-in serves three recordings of 东街口大门 from the
# last hour (build/recordings/) and a picture for every camera and phone user.
#   bash tools/run.sh [--clean] [--keep] [client arguments]
# The client's console (LibVLC's own messages among them) goes to build/run/console.log.
# build/run/ keeps what the client saved (Corvane.ini with the settings and login choices,
# lumaris.db, logs) from one run to the next; --clean starts from a fresh folder instead. The
# stand-in listens on the port of the last run when it is free, so the INI's addresses stay.
set -euo pipefail
clean=
keep=
while [ $# -gt 0 ]; do
  case $1 in
    --clean) clean=--clean; shift ;;
    --keep) keep=1; shift ;;
    *) break ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" --target lumaris plixUpload resource_files lumdriver
folder=$build/run
mkdir -p "$folder"

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix-run}
export WINEDEBUG=-all
export LC_ALL=zh_CN.UTF-8     # the ANSI code page of the client's systems: 936
bash "$root/tools/wineprefix.sh" "$WINEPREFIX"

portfile=$(mktemp)
standin=
xvfb=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$standin" ] && kill "$standin" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -f "$portfile"
}
trap cleanup EXIT
# Recordings of the last hour, so that media management and recording playback have some to
# show on a first run.
bash "$root/tools/cameras/make_media.sh" "$build/recordings" 6 3
# start_standin PORT: true once it listens (0 = any free port).
start_standin() {
  /usr/bin/python3 "$root/tools/standin/server.py" --port "$1" --port-file "$portfile" --exit-with-parent \
    --recordings "$build/recordings" 2>/dev/null &
  standin=$!
  for _ in $(seq 100); do
    [ -s "$portfile" ] && return 0
    kill -0 "$standin" 2>/dev/null || { standin=; return 1; }
    sleep 0.1
  done
  return 1
}
last_port=$(sed -n 's|^http://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$folder/standin.url" 2>/dev/null || true)
if [ -z "$clean" ] && [ -n "$last_port" ] && start_standin "$last_port"; then :; else
  start_standin 0 || { echo "the stand-in platform server did not start" >&2; exit 1; }
fi
port=$(cat "$portfile")
echo "stand-in platform server on http://127.0.0.1:$port"
echo "  accounts: operator / Op@2024, o'brien / Pa'ss\"w0rd, busy / Busy@2024 (logged in elsewhere)"
echo "  faults: POST http://127.0.0.1:$port/__standin/fault (see tools/standin/README.md)"
bash "$root/tools/program_folder.sh" $clean "$build" "$folder" "http://127.0.0.1:$port"

source "$root/tools/xvfb.sh"
preload_x_error_handler "$build"
headless=
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  start_xvfb 1280x1024x24 || { echo "no X display could be started" >&2; exit 1; }
  xvfb=$lumaris_xvfb
fi
cd "$folder"
# The desktop before the client's first window, kept open while the prefix runs (see
# lumdriver's "desktop").
hold_desktop "$build" ||
  echo "the Wine prefix's desktop did not start" >&2
# Beside the program, not in log\: the client clears its log folder at start.
echo "the client's console: $folder/console.log"
wine lumaris.exe "$@" >console.log 2>&1 &
client=$!
if [ -n "$headless" ]; then
  # Log in as an operator would: the login dialog, then "go on" when the voice module asks.
  driver="wine $build/tools/driver/lumdriver.exe"
  fail() { echo "$*" >&2; exit 1; }   # inside a look-up: ends only that look-up
  source "$root/tools/driver/driver_lib.sh"
  frame=$(log_in_operator)
  [ -n "$frame" ] || echo "the main window did not appear" >&2
  if [ -n "$frame" ] && open_video_browsing "$frame"; then
    # Video browsing in four windows with two of the stand-in's cameras playing. The command
    # bar comes after the grid: wait for its button (a click on none ended the run).
    for _ in $(seq 120); do $driver child "$frame" "$IDC_CMDBAR_GRID4" >/dev/null 2>&1 && break; sleep 0.25; done
    $driver click "$frame" "$IDC_CMDBAR_GRID4" || echo "no four-window button" >&2
    spyl_play "$frame" "东街口大门"
    spyl_wait_playing 100 || echo "the first camera did not play" >&2
    spyl_play "$frame" "南后街口"
    spyl_wait_playing 101 || echo "the second camera did not play" >&2
  fi
  sleep 2   # let the main window finish painting before the picture
  import -window root "$folder/screenshot.png" && echo "screenshot: $folder/screenshot.png"
  if [ -n "$keep" ]; then
    echo "the client keeps running on display $DISPLAY; Ctrl+C ends it"
    wait "$client" || true
  else
    kill "$client" 2>/dev/null || true
  fi
else
  wait "$client" || true
fi
