# Sourced by scripts that need a private X display:
#   start_xvfb [WxHxDEPTH]    starts Xvfb on a free display and exports DISPLAY
# The display ends with the sourcing script: a watcher ends it even when the script is killed
# (a ctest time-out), so no display outlives its run. $lumaris_xvfb is its pid.
start_xvfb() {
  local geometry=${1:-1600x1000x24} displayfile script=$$
  displayfile=$(mktemp)
  Xvfb -displayfd 9 -screen 0 "$geometry" -nolisten tcp 9>"$displayfile" >/dev/null 2>&1 </dev/null &
  lumaris_xvfb=$!
  ( while kill -0 "$script" 2>/dev/null && kill -0 "$lumaris_xvfb" 2>/dev/null; do sleep 1; done
    kill "$lumaris_xvfb" 2>/dev/null ) >/dev/null 2>&1 </dev/null &
  for _ in $(seq 300); do [ -s "$displayfile" ] && break; sleep 0.1; done
  if [ ! -s "$displayfile" ]; then rm -f "$displayfile"; return 1; fi
  export DISPLAY=":$(head -n1 "$displayfile")"
  rm -f "$displayfile"
}
# preload_x_error_handler BUILD: Wine programs started from here on keep going after an X error
# Wine does not expect, where Xlib's own handler ended them (tools/xerrors).
preload_x_error_handler() {
  local lib=$1/tools/xerrors/libkeepxerrors.so
  [ -f "$lib" ] && export LD_PRELOAD="$lib${LD_PRELOAD:+ $LD_PRELOAD}"
  return 0
}
# hold_desktop BUILD: waits until the prefix's desktop lets a program make windows and keeps it
# open while the prefix runs (see lumdriver's "desktop"); run before a program's first window.
# Says why on stderr when it cannot. The holder it leaves keeps its error output open: a file,
# not a pipe, or the caller would wait for it.
hold_desktop() {
  local log status=0
  log=$(mktemp)
  wine "$1/tools/driver/lumdriver.exe" desktop --hold >/dev/null 2>"$log" </dev/null || status=1
  if [ "$status" != 0 ]; then
    grep -E 'no window|explorer|desktop' "$log" | sort | uniq -c | tail -n 5 >&2
  fi
  rm -f "$log"
  return "$status"
}
