#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, builds,
# then runs every test program under Wine (windows on a private Xvfb display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LUMARIS_BUILD_DIR:-$root/build}
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"
source "$root/tools/testenv.sh"
cd "$build"
# Most window and end-to-end programs spend their time waiting for a client to start or a
# reply to come, not computing: on a machine of few cores, run at least four at once.
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=4
ctest --output-on-failure -j "$jobs" "$@"
