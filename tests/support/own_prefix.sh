#!/usr/bin/env bash
# Starts or stops a Wine prefix of a test family or a window program: own_prefix.sh start|stop PREFIX.
# A new prefix is copied from the suite's own (WINEPREFIX of the caller), else made afresh.
set -euo pipefail
action=$1
prefix=$2
shared=${WINEPREFIX:-}
export WINEPREFIX=$prefix WINEDEBUG=-all
case $action in
  start)
    if [ ! -f "$prefix/.lumaris-ready" ]; then
      rm -rf "$prefix" "$prefix.part"
      if [ -n "$shared" ] && [ -f "$shared/.lumaris-ready" ]; then
        # Wine's own DLLs (nine tenths of a prefix) are only read: they are hard links to the
        # suite's copies, so a dozen prefixes cost little disk. The rest, registry files
        # included, is copied. Made aside first: a copy cut short (a full disk) must not pass
        # for a ready prefix. The suite's prefix is in use meanwhile: its Temp folders change
        # under tar (they are made empty here), and a file caught while rewritten makes tar
        # fail; the copy is made again.
        copied=
        for try in 1 2 3; do
          rm -rf "$prefix.part"
          mkdir -p "$prefix.part"
          if tar -C "$shared" --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/winsxs \
                 --exclude='./drive_c/users/*/Temp' -cf - . | tar -C "$prefix.part" -xf -; then
            copied=1
            break
          fi
        done
        [ -n "$copied" ] || { echo "own_prefix: the suite's prefix could not be copied" >&2; exit 1; }
        for temp in "$shared"/drive_c/users/*/Temp; do
          if [ -d "$temp" ]; then mkdir -p "$prefix.part/${temp#"$shared"/}"; fi
        done
        for dlls in system32 winsxs; do
          cp -al "$shared/drive_c/windows/$dlls" "$prefix.part/drive_c/windows/$dlls"
        done
        mv "$prefix.part" "$prefix"
      fi
    fi
    # Makes the prefix when none was copied, and gives one kept from an earlier run the settings
    # added since (quick when it has them).
    bash "$(dirname "$0")/../../tools/wineprefix.sh" "$prefix"
    # A server still running here is left from a run that was killed (ctest's time limit ends
    # only the script it started): its programs are bound to that run's display, and the next
    # program started here failed at once with no word of why.
    wineserver -k 2>/dev/null </dev/null || true
    wineserver -w 2>/dev/null </dev/null || true
    # Ends with 2, saying nothing, when a server of this prefix runs again meanwhile.
    wineserver -p >/dev/null 2>&1 </dev/null ||
      { echo "own_prefix: wineserver -p ended with $? in $prefix (2: a server runs there)" >&2; exit 1; }
    # Wine's services start now, detached, so that they hold no pipe of ctest's.
    wine wineboot >/dev/null 2>&1 </dev/null || { echo "own_prefix: Wine did not start in $prefix" >&2; exit 1; }
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
esac
