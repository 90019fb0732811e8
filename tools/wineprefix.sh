#!/usr/bin/env bash
# Makes the Wine prefix the project runs in: no Mono/Gecko prompts, CJK font replacements
# so Chinese text is drawn. Usage: tools/wineprefix.sh PREFIX (idempotent).
set -euo pipefail
prefix=$1
[ -f "$prefix/.lumaris-ready" ] && exit 0
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "SimSun" "宋体" "Microsoft YaHei" "微软雅黑" \
            "NSimSun" "SimHei" "黑体" "Segoe UI" "Arial" "MS Sans Serif"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
    /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
wineserver -w
touch "$prefix/.lumaris-ready"
