#!/usr/bin/env bash
# Makes the Wine prefix the project runs in: no Mono/Gecko prompts, CJK font replacements
# so Chinese text is drawn, windows that draw their own frames (no window-manager
# decoration: the client paints every caption and border itself), and crashes that end the
# program with a report instead of a dialog. Usage:
# tools/wineprefix.sh PREFIX (idempotent).
set -euo pipefail
prefix=$1
undecorated() {
  # Without this, Wine leaves the caption and borders of WS_CAPTION windows to a window
  # manager, and the skinned frames the client paints there are never shown.
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated \
    /t REG_SZ /d N /f >/dev/null 2>&1
  touch "$prefix/.lumaris-undecorated"
}
crash_reports() {
  # A program that crashes ends at once, Wine's debugger printing where it crashed into the
  # program's output. Its crash dialog, which no one closes under Xvfb, kept a crashed program
  # and the test waiting for it alive until the test's time limit.
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1
  touch "$prefix/.lumaris-crash-reports"
}
no_picture_browser() {
  # Wine opens pictures in its Internet Explorer, which draws nothing here (no Gecko in
  # Debian): a snapshot opened an empty browser window over the client, long after the click
  # on a busy machine. Without the association the client shows pictures in its own viewer.
  local type
  for type in jpegfile pjpegfile pngfile giffile xbmfile; do
    WINEPREFIX=$prefix WINEDEBUG=-all wine reg delete "HKCR\\$type\\shell\\open" /f >/dev/null 2>&1 || true
  done
  touch "$prefix/.lumaris-no-picture-browser"
}
if [ -f "$prefix/.lumaris-ready" ]; then
  # Settings added after the prefix was made.
  late=
  [ -f "$prefix/.lumaris-undecorated" ] || { undecorated; late=1; }
  [ -f "$prefix/.lumaris-crash-reports" ] || { crash_reports; late=1; }
  [ -f "$prefix/.lumaris-no-picture-browser" ] || { no_picture_browser; late=1; }
  [ -z "$late" ] || WINEPREFIX=$prefix wineserver -w
  exit 0
fi
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "SimSun" "宋体" "Microsoft YaHei" "微软雅黑" \
            "NSimSun" "SimHei" "黑体" "Segoe UI" "Arial" "MS Sans Serif"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
    /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
undecorated
crash_reports
no_picture_browser
wineserver -w
touch "$prefix/.lumaris-ready"
