#!/usr/bin/env bash
# Starts or stops the Wine prefix of the upload agent tests: own_prefix.sh start|stop PREFIX.
# A new prefix is copied from the suite's own (WINEPREFIX of the caller), else made afresh.
set -euo pipefail
action=$1
prefix=$2
shared=${WINEPREFIX:-}
export WINEPREFIX=$prefix WINEDEBUG=-all
case $action in
  start)
    if [ ! -f "$prefix/.lumaris-ready" ]; then
      rm -rf "$prefix"
      if [ -n "$shared" ] && [ -f "$shared/.lumaris-ready" ]; then
        cp -a "$shared" "$prefix"
      else
        bash "$(dirname "$0")/../../tools/wineprefix.sh" "$prefix"
      fi
    fi
    wineserver -p >/dev/null 2>&1 </dev/null
    # Wine's services start now, detached, so that they hold no pipe of ctest's.
    wine wineboot >/dev/null 2>&1 </dev/null
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
esac
