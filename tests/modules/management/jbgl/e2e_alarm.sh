#!/usr/bin/env bash
# The alarm pop-up and the alarm and log modules in the real client under Xvfb against the
# stand-in: e2e_alarm.sh SOURCE_DIR BUILD_DIR OUT_DIR. Runs in its own Wine prefix.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e "$@"
start_standin
make_program_folder
# Polls every 2 s, so that several periods pass while the pop-up is up.
printf '\r\n[TestTimers]\r\nAlarmPollMs=2000\r\n' >>"$folder/Corvane.ini"

control state "$(cat "$src/tests/data/modules/management/e2e_alarm_state.json")"

echo "== log in"
start_client
dlg=$(login_dialog)
for _ in $(seq 40); do $driver settext "$dlg" "$IDC_LOGIN_USER" operator 2>/dev/null && break; sleep 0.25; done
$driver settext "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
answer_voice_question
frame=$(find_frame)
wait_start_module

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
still_shot "$shots/alarm_popup_client.png"

echo "== with the pop-up up and no input at all, the poll goes on for three more periods"
# Once the poll and every other timer of the client stopped after a pop-up until a click.
polls() { requests | /usr/bin/python3 -c 'import json, sys
print(sum(r["path"] == "/alarm/getAlarm" for r in json.load(sys.stdin)))'; }
polled=$(polls)
polled_three_more() { [ "$(polls)" -ge $((polled + 3)) ]; }
await 120 polled_three_more || fail "the alarm poll stopped while the pop-up was up ($polled, then $(polls))"

# The module panels are the frame's windows 4000 + module index; other windows share those
# numbers (side bars, pager items), so a panel is told by its class too.
alarm_panel=plixMiniFrameWnd
log_panel='#32770'
shown_now() {   # shown_now FRAME ID CLASS
  $driver dump "$1" | awk -F'\t' -v id="$2" -v cls="$3" '$1 == id && $2 == cls && $3 == 1 {found=1} END {exit !found}'
}
module_shown() { await 20 shown_now "$@"; }   # module_shown FRAME ID CLASS

echo "== 查看更多 opens the alarm module, whose bar button is hidden"
$driver click "$popup" "$IDC_ALARM_MORE"
module_shown "$frame" 4003 "$alarm_panel" || fail "查看更多 did not bring up the alarm module"
import -window root "$shots/alarm_module_client.png"

echo "== the log module opens with its key; 查看更多 brings the open alarm module back"
$driver ctrlkey "$frame" 82   # R
module_shown "$frame" 4004 "$log_panel" || fail "Ctrl+R did not bring up the log module"
import -window root "$shots/log_module_client.png"
# The log module's page took every Ctrl key while it had the focus (a click into its list).
$driver mouse "$frame" 5501 60 60   # IDC_RZGL_PAGE
$driver ctrlkey "$frame" 74   # J
module_shown "$frame" 4003 "$alarm_panel" || fail "Ctrl+J did nothing while the log module was current"
$driver ctrlkey "$frame" 82   # R
module_shown "$frame" 4004 "$log_panel" || fail "Ctrl+R did not bring the log module back"
$driver click "$popup" "$IDC_ALARM_MORE"
module_shown "$frame" 4003 "$alarm_panel" || fail "查看更多 did not bring the alarm module back"
$driver dump "$frame" | awk -F'\t' -v cls="$log_panel" '$1 == 4004 && $2 == cls && $3 == 1 {exit 1}' ||
  fail "the log module stayed in front"
$driver ctrlkey "$frame" 74   # J: the same module by its key
module_shown "$frame" 4003 "$alarm_panel" || fail "Ctrl+J did not keep the alarm module"

echo "== a disabled user is logged out: the notice, the main window goes, polling stops"
control fault '{"kind": "code0", "path": "/alarm/getAlarm", "subCode": "-5", "message": "disabled"}'
box=$(find_box_with "此用户已被禁用，请使用其它用户重新登录")
$driver click "$box" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && fail "the client did not end after the forced logout"
echo "e2e alarm ok"
