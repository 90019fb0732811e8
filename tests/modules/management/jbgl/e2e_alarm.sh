#!/usr/bin/env bash
# The alarm pop-up and the alarm and log modules in the real client under Xvfb against the
# stand-in: e2e_alarm.sh SOURCE_DIR BUILD_DIR OUT_DIR. Runs in its own Wine prefix.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e "$@"
start_standin
make_program_folder


control state "$(cat "$src/tests/data/modules/management/e2e_alarm_state.json")"

echo "== log in"
start_client
dlg=$(login_dialog)
for _ in $(seq 40); do $driver settext "$dlg" "$IDC_LOGIN_USER" operator 2>/dev/null && break; sleep 0.25; done
$driver settext "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
answer_voice_question
frame=$(find_frame)

echo "== a new alarm of a subscribed device pops up at the bottom right"
# The account carries no login time here, so polling starts at the client's "now": the new
# alarm is stamped a minute after it.
/usr/bin/python3 - "$src/tests/data/modules/management/e2e_alarm_state.json" <<'PY' > "$work/feed.json"
import datetime, json, sys
state = json.load(open(sys.argv[1]))
later = (datetime.datetime.now() + datetime.timedelta(minutes=1)).strftime("%Y-%m-%d %H:%M:%S")
for a in state["later"]:
    a["alarmTime"] = later
print(json.dumps({"alarmFeed": state["later"]}, ensure_ascii=False))
PY
control state "$(cat "$work/feed.json")"
popup=$(dialog_with "$IDC_ALARM_NUMBER" "9101") || fail "the pop-up did not show alarm 9101"
[ "$($driver text "$popup" "$IDC_ALARM_DEVICE")" = "东街口大门" ] || fail "device: $($driver text "$popup" "$IDC_ALARM_DEVICE")"
[ "$($driver text "$popup" "$IDC_ALARM_CONTENT")" = "东街口大门 入侵检测" ] || fail "content"
sleep 1
import -window root "$shots/alarm_popup_client.png"

echo "== the alarm and log modules open with their keys"
$driver ctrlkey "$frame" 74   # J
sleep 3
import -window root "$shots/alarm_module_client.png"
$driver ctrlkey "$frame" 82   # R
sleep 3
import -window root "$shots/log_module_client.png"

echo "== a disabled user is logged out: the notice, the main window goes, polling stops"
control fault '{"kind": "code0", "path": "/alarm/getAlarm", "subCode": "-5", "message": "disabled"}'
box=$(find_box_with "此用户已被禁用，请使用其它用户重新登录")
$driver click "$box" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && fail "the client did not end after the forced logout"
echo "e2e alarm ok"
