#!/usr/bin/env bash
# Runs the client against the bundled stand-in platform server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$root/shell/CMakeLists.txt" ]; then
  echo "The client program does not exist yet: only its foundation is built (see README.md)." >&2
  exit 1
fi
