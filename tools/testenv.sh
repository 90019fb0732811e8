# Sourced by scripts that run the programs: a Wine prefix in the build tree, code page 936,
# a private Xvfb display and a persistent wineserver, all ended when the script exits.
# Expects $build (the build folder).
: "${build:?set build to the build folder before sourcing testenv.sh}"
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=-all
export LC_ALL=zh_CN.UTF-8    # Wine takes the ANSI code page from the locale: 936
bash "$(dirname "${BASH_SOURCE[0]}")/wineprefix.sh" "$WINEPREFIX"

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
preload_x_error_handler "$build"
lumaris_env_cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "${lumaris_xvfb:-}" ] && kill "$lumaris_xvfb" 2>/dev/null || true
}
# Set before anything starts, so a failing step leaves no Xvfb or wineserver behind.
trap lumaris_env_cleanup EXIT
if [ -z "${LUMARIS_KEEP_DISPLAY:-}" ]; then
  start_xvfb || echo "no private X display (the window tests start their own)" >&2
fi
wineserver -p
# Start Wine's services now, detached from our output: started by the first test instead,
# they would inherit its pipes and ctest would wait for them for ever.
wine wineboot >/dev/null 2>&1 </dev/null || echo "wineboot ended with $? (the tests go on and will show it)" >&2
# The desktop before the first window, kept open while the prefix runs (see lumdriver's
# "desktop"); the window programs have displays of their own and wait for theirs.
if [ -n "${DISPLAY:-}" ] && [ -f "$build/tools/driver/lumdriver.exe" ]; then
  hold_desktop "$build" ||
    echo "the prefix's desktop did not start (the tests go on and will show it)" >&2
fi
