#!/usr/bin/env bash
# Makes the Wine prefix the project runs in: no Mono/Gecko prompts, CJK font replacements
# so Chinese text is drawn, and windows that draw their own frames (no window-manager
# decoration: the client paints every caption and border itself). Usage:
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
if [ -f "$prefix/.lumaris-ready" ]; then
  [ -f "$prefix/.lumaris-undecorated" ] || { undecorated; WINEPREFIX=$prefix wineserver -w; }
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
wineserver -w
touch "$prefix/.lumaris-ready"
