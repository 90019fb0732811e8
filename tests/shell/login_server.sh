#!/usr/bin/env bash
# The login dialog against two stand-in platform servers, driven by lumdriver:
# login_server.sh SOURCE_DIR BUILD_DIR OUT_DIR. Every login attempt goes to the server picked
# in the dialog at that moment; the skinned questions of the login can be read and answered.
# Whatever the client does after a successful login, the test ends it with its wineserver
# on its own prefix (WINEPREFIX, made by the fixture).
source "$1/tools/driver/e2e_lib.sh"
e2e_begin login_server "$@"
start_standin
second=$base
start_standin
first=$base
make_program_folder
# Server1 is the first stand-in, Server2 the second (the BOM at the start stays).
sed -i "/^\[Server2\]/,/^\[/ s|^ServerAddress=.*|ServerAddress=$second|" "$folder/Corvane.ini"
grep -q "ServerAddress=$second" "$folder/Corvane.ini" || fail "Corvane.ini: no second server"

logins() {   # logins BASE: how many login requests that stand-in has seen
  curl -s "$1/__standin/requests" |
    /usr/bin/python3 -c 'import json, sys; print(sum(r["path"] == "/s/login" for r in json.load(sys.stdin)))'
}
wait_logins() {   # wait_logins BASE COUNT
  for _ in $(seq 200); do [ "$(logins "$1")" = "$2" ] && return 0; sleep 0.1; done
  fail "$1 saw $(logins "$1") logins, not $2"
}
wait_status() {   # wait_status DIALOG TEXT
  for _ in $(seq 200); do [ "$($driver text "$1" "$IDC_LOGIN_STATUS")" = "$2" ] && return 0; sleep 0.1; done
  fail "status: $($driver text "$1" "$IDC_LOGIN_STATUS")"
}
stop_client() { restart_wineserver; }

wait_focus() {   # wait_focus DIALOG ID
  for _ in $(seq 100); do [ "$($driver focus "$1")" = "$2" ] && return 0; sleep 0.1; done
  fail "focus on $($driver focus "$1"), not $2"
}

echo "== Tab goes round the login fields, selecting what an edit holds"
start_client
dlg=$(login_dialog)
wait_focus "$dlg" "$IDC_LOGIN_BUTTON"
$driver settext "$dlg" "$IDC_LOGIN_USER" operator
for id in "$IDC_LOGIN_USER" "$IDC_LOGIN_PASSWORD" "$IDC_LOGIN_SAVE_PASSWORD" "$IDC_LOGIN_AUTO" "$IDC_LOGIN_BUTTON" "$IDC_LOGIN_USER"; do
  $driver key "$dlg" 9
  wait_focus "$dlg" "$id"
done
[ "$($driver selection "$dlg" "$IDC_LOGIN_USER")" = "0 8" ] || fail "user name selection: $($driver selection "$dlg" "$IDC_LOGIN_USER")"

echo "== every attempt logs in to the server chosen at that moment"
$driver select "$dlg" "$IDC_LOGIN_SERVER" 1
[ "$($driver text "$dlg" "$IDC_LOGIN_SERVER")" = "备用平台" ] || fail "server combo: $($driver text "$dlg" "$IDC_LOGIN_SERVER")"
$driver settext "$dlg" "$IDC_LOGIN_USER" operator
$driver settext "$dlg" "$IDC_LOGIN_PASSWORD" wrong-password
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
wait_logins "$second" 1
wait_status "$dlg" "用户名或密码错误"
[ "$(logins "$first")" = 0 ] || fail "the first server saw the login for the second"
$driver select "$dlg" "$IDC_LOGIN_SERVER" 0
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
wait_logins "$first" 1
wait_status "$dlg" "用户名或密码错误"
[ "$(logins "$second")" = 1 ] || fail "the retry went to the second server again"
# Its SIP server refuses the operator, so the voice question shows.
curl -s -X POST -d '{"sipRefuse": true}' "$second/__standin/state" > /dev/null
$driver select "$dlg" "$IDC_LOGIN_SERVER" 1
$driver settext "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
box=$(find_box_with "是否继续登录")
[ "$(logins "$second")" = 2 ] || fail "the successful login did not reach the second server"
[ "$(logins "$first")" = 1 ] || fail "the first server saw the successful login"
curl -s "$second/__standin/requests" | /usr/bin/python3 -c '
import json, sys
paths = [r["path"] for r in json.load(sys.stdin)]
assert "/api/mobrix/userInfo/operator" in paths, paths
print("user information asked of the chosen server")'
grep -q "ServerSel=1" "$folder/Corvane.ini" || fail "ServerSel not kept"
still_shot "$out/login_voice_question.png"
$driver click "$box" 1
stop_client

echo "== logged in elsewhere: the skinned question logs in again with force"
sed -i "s/^ServerSel=.*/ServerSel=0/" "$folder/Corvane.ini"
start_client
dlg=$(login_dialog)
# "保存密码" was not ticked: the remembered placeholders come back as empty edits.
[ -z "$($driver text "$dlg" "$IDC_LOGIN_USER")$($driver text "$dlg" "$IDC_LOGIN_PASSWORD")" ] || fail "placeholders read back as input"
wait_focus "$dlg" "$IDC_LOGIN_BUTTON"
$driver select "$dlg" "$IDC_LOGIN_SERVER" 0
$driver settext "$dlg" "$IDC_LOGIN_USER" busy
$driver settext "$dlg" "$IDC_LOGIN_PASSWORD" "Busy@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
box=$(find_box_with "该账号已在其他地方登录")
[ "$($driver text "$box" 0)" = "提示" ] || fail "question caption: $($driver text "$box" 0)"
still_shot "$out/login_elsewhere_question.png"
$driver click "$box" 1
box=$(find_box_with "是否继续登录")
[ "$(logins "$first")" = 3 ] || fail "the answer did not log in again: $(logins "$first") logins"
$driver click "$box" 1
stop_client
echo "all login server cases passed"
