#!/usr/bin/env bash
# The TV wall in the real client under Xvfb against the stand-in: its bar command opens it, its decoder
# list is asked for, and the client leaves normally with it open.
# e2e.sh SOURCE_DIR BUILD_DIR OUT_DIR; runs in the shell tests' own Wine prefix.
set -euo pipefail
src=$1
build=$2
out=$3
export WINEDEBUG=-all LC_ALL=zh_CN.UTF-8
driver="wine $build/tools/driver/lumdriver.exe"
work=$(mktemp -d "$out/e2e.XXXXXX")
portfile=$work/port
/usr/bin/python3 "$src/tools/standin/server.py" --port 0 --port-file "$portfile" --exit-with-parent \
  >"$work/standin.log" 2>&1 &
standin=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$standin" 2>/dev/null || true
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$portfile")"
folder=$work/program
bash "$src/tools/program_folder.sh" "$build" "$folder" "$base"

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$src/tools/driver/driver_lib.sh"
own_display
(cd "$folder" && exec wine lumaris.exe >/dev/null 2>&1) & client=$!
find_frame() {
  for _ in $(seq 240); do
    for hwnd in $($driver list | awk -F'\t' '$3 == 1 && $4 != "#32770" && $5 == "lumaris" {print $1}'); do
      [ "$($driver text "$hwnd" "$IDC_BAR_USER" 2>/dev/null)" != "" ] && { echo "$hwnd"; return 0; }
    done
    sleep 0.25
  done
  fail "no main window appeared"
}
set_text() {
  for _ in $(seq 40); do $driver settext "$@" 2>/dev/null && return 0; sleep 0.25; done
  fail "could not set control $2's text"
}

echo "== log in, then its bar command opens the TV wall"
dlg=$(login_dialog)
set_text "$dlg" "$IDC_LOGIN_USER" operator
set_text "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
answer_voice_question
frame=$(find_frame)
$driver click "$frame" "$IDC_BAR_TVWALL"   # hidden for this user; its command still opens it
decoders_asked() {
  curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
asked = [r for r in json.load(sys.stdin) if r["path"] == "/device/list" and (r.get("json") or {}).get("deviceTypes") == "114"]
sys.exit(0 if asked else 1)'
}
for _ in $(seq 120); do decoders_asked && break; sleep 0.25; done
decoders_asked || fail "the TV wall did not ask for the decoders"
sleep 2   # let the module finish painting before the picture
import -window root "$out/tvwall_module.png"

echo "== leaving through the exit question"
$driver syscommand "$frame" 61536
$driver click "$(dialog_with "$IDC_EXIT_CAPTION" " 退出系统")" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && fail "the client did not end"
echo "TV wall opened and left"
