#!/usr/bin/env bash
# The TV wall in the real client under Xvfb against the stand-in: its bar command opens it, its decoder
# list is asked for, and the client leaves normally with it open.
# e2e.sh SOURCE_DIR BUILD_DIR OUT_DIR; runs in the TV wall's own Wine prefix.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e "$@"
start_standin
make_program_folder

start_client

echo "== log in, then its bar command opens the TV wall"
dlg=$(login_dialog)
set_text "$dlg" "$IDC_LOGIN_USER" operator
set_text "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
answer_voice_question
frame=$(find_frame)
wait_start_module
$driver click "$frame" "$IDC_BAR_TVWALL"   # hidden for this user; its command still opens it
decoders_asked() {
  curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
asked = [r for r in json.load(sys.stdin) if r["path"] == "/device/list" and (r.get("json") or {}).get("deviceTypes") == "114"]
sys.exit(0 if asked else 1)'
}
wait_for 30 "the TV wall did not ask for the decoders" decoders_asked
still_shot "$out/tvwall_module.png"

echo "== a right click in a grid window opens its menu; its second item lists the window's cameras"
menu_up() { $driver list | awk -F'\t' '$3 == 1 && $4 == "#32768" {print $1; exit}'; }
menu=""
# One click, then the menu's own time to come: a second click while a busy client is still
# opening the first menu closes it under the keys below. A click that found no grid yet is
# tried again only after that.
for _ in $(seq 3); do
  $driver mouse "$frame" 4301 80 80 right   # inside the first window, under the 28-pixel header
  for _ in $(seq 80); do menu=$(menu_up); [ -n "$menu" ] && break; sleep 0.25; done
  [ -n "$menu" ] && break
done
[ -n "$menu" ] || fail "no menu on the grid window"
import -window root "$out/tvwall_window_menu.png"
$driver key "$menu" 0x28; $driver key "$menu" 0x28; $driver key "$menu" 0x0D   # 预解码设备列表
list=$($driver find --title "轮询设备列表" --timeout 20000 | awk '{print $1}')
[ -n "$list" ] || fail "the polling list did not open"
$driver click "$list" 1
$driver gone "$list" --timeout 20000 || fail "the polling list stayed open"

echo "== leaving through the exit question"
$driver syscommand "$frame" 61536
$driver click "$(dialog_with "$IDC_EXIT_CAPTION" " 退出系统")" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && fail "the client did not end"
echo "TV wall opened and left"
