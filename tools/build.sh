#!/usr/bin/env bash
# Configures and builds everything with Wine's winelib compilers into build/ (or $LUMARIS_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  mkdir -p "$build"
  CC=winegcc CXX=wineg++ cmake -S "$root" -B "$build" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 \
    || { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" "$@"
