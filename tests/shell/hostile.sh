#!/usr/bin/env bash
# The real client against a hostile platform (the stand-in's scripted faults), under Xvfb:
# hostile.sh SOURCE_DIR BUILD_DIR OUT_DIR. Runs in its own Wine prefix.
# - A tenant list of 100,000 entries: the login dialog opens with the first 1,000 and the run
#   log counts them in one line.
# - A successful login whose token is not a usable text is refused like any bad token.
# - A forced logout while a download runs and a recording plays: nothing reaches the platform
#   after the platform's reply, however long the notice stays open, and both streams are cut at
#   once; the download's job is there at the next login; the run log reads as 936 throughout.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin hostile "$@"
start_standin
make_program_folder
logins() { requests | /usr/bin/python3 -c 'import json, sys; print(sum(r["path"] == "/s/login" for r in json.load(sys.stdin)))'; }
main_window_open() { $driver list | awk -F'\t' '$3 == 1 && $4 != "#32770" && $5 == "lumaris" {f = 1} END {exit !f}'; }
status() { $driver text "$dlg" "$IDC_LOGIN_STATUS"; }
open_playback() {   # a new client: the operator logs in and opens recording playback (Ctrl+L)
  start_client
  frame=$(log_in_operator)
  [ -n "$frame" ] || fail "no main window"
  wait_start_module
  $driver ctrlkey "$frame" 0x4C
}

echo "== a tenant list of 100,000 entries: the dialog lists the first 1,000, one log line for them"
# It filled its list and logged every tenant on the UI thread: the dialog came after 90 s.
control state '{"tenantCount": 100000}'
start_client
dlg=$(login_dialog)
tenants=$($driver count "$dlg" "$IDC_LOGIN_TENANT")
echo "tenants listed: $tenants"
[ "$tenants" = 1000 ] || fail "the login dialog lists $tenants tenants, not 1000"
[ "$($driver text "$dlg" "$IDC_LOGIN_TENANT")" = "鼓楼区视频监控平台" ] || fail "the first tenant is not chosen"
log_text | grep -q '租户列表：平台给出 100000 个，只取前 1000 个' || fail "no count of the tenants left out"
log_text | grep -q '登录：租户列表 1000 项' || fail "no line counting the listed tenants"
! log_text | grep -q '^i = ' || fail "a run-log line per tenant"
control state '{"tenantCount": 0}'

echo "== a successful login without a usable text token is refused like a token with CR LF"
set_text "$dlg" "$IDC_LOGIN_USER" operator
$driver settext "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
# The first row is the refusal the client already made; the others must match it.
rows=(
  'crlf|{"kind": "token", "path": "/s/login", "token": "abc\r\nX-Injected: 1"}'
  'object|{"kind": "badtoken", "path": "/s/login", "value": {"token": "abc"}}'
  'number|{"kind": "badtoken", "path": "/s/login", "value": 12345}'
  'array|{"kind": "badtoken", "path": "/s/login", "value": ["abc"]}'
  'missing|{"kind": "badtoken", "path": "/s/login"}'
)
refusal=
for row in "${rows[@]}"; do
  name=${row%%|*}
  control fault "${row#*|}"
  before=$(logins)
  $driver click "$dlg" "$IDC_LOGIN_BUTTON"
  wait_for 30 "$name: the login did not reach the stand-in" sh -c "[ \$(curl -s '$base/__standin/requests' |
    /usr/bin/python3 -c 'import json, sys; print(sum(r[\"path\"] == \"/s/login\" for r in json.load(sys.stdin)))') -gt $before ]"
  for _ in $(seq 120); do
    text=$(status)
    [ -n "$text" ] && [ "$text" != "正在登录中心平台..." ] && break
    sleep 0.25
  done
  [ -n "$refusal" ] || refusal=$text
  echo "$name: $text"
  [ "$text" = "$refusal" ] || fail "$name: status '$text', not the refusal '$refusal'"
  main_window_open && fail "$name: the main window opened"
  $driver text "$dlg" "$IDC_LOGIN_BUTTON" >/dev/null || fail "$name: the login dialog went"
done
[ -n "$refusal" ] && [ "$refusal" != "正在登录中心平台..." ] || fail "no refusal shown"
restart_wineserver
for _ in $(seq 100); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done

echo "== a recording that downloads and stays under way"
mkdir -p "$work/rec" "$work/dl"
# A minute long: a held stream has more to send than the sockets take, so a client gone is seen.
ffmpeg -loglevel error -y -f lavfi -i "testsrc=size=320x240:rate=25" -t 60 -c:v libx264 -preset ultrafast \
  -profile:v baseline -g 25 -pix_fmt yuv420p -movflags +faststart "$work/rec/record1.mp4"
cp "$work/rec/record1.mp4" "$work/rec/record2.mp4"
cp "$work/rec/record1.mp4" "$work/rec/record3.mp4"
control reset '{}'
control state "{\"recordingsDir\": \"$work/rec\"}"
open_playback
wait_for 30 "playback: no device tree" playback_tree_shown
playback_start_day_back
camera_searched() {
  curl -s "$base/__standin/requests" | /usr/bin/python3 -c 'import json, sys
import datetime
spans = [r["queryArgs"] for r in json.load(sys.stdin) if r["path"] == "/api/dict/storageFindVideorecord" and
         r["queryArgs"].get("deviceid") == "34020000001320000001"]
if not spans:
    sys.exit(1)
end = datetime.datetime.strptime(spans[0]["endtime"], "%Y-%m-%d %H:%M:%S")
day_before = (end - datetime.timedelta(days=1)).strftime("%Y-%m-%d 00:00:00")
if spans[0]["starttime"] != day_before:
    sys.exit("the search started at %s, not %s" % (spans[0]["starttime"], day_before))'
}
# 东街口大门 (Home, five steps down: the district's two phone users come before its street) and
# "录像查询": the record list without playing anything, so no player reads recordings while the
# platform is told nothing.
for _ in $(seq 20); do
  $driver ctlkey "$frame" 1055 0x24
  for _ in 1 2 3 4 5; do $driver ctlkey "$frame" 1055 0x28; done
  $driver click "$frame" 1054
  for _ in $(seq 20); do camera_searched && break 2; sleep 0.25; done
done
camera_searched || fail "playback: no span search for the camera"
control state '{"recordingsStall": 65536}'
# The first recording plays (a double click on its row); its stream is held after its first
# bytes, as the download's is below.
recording_read() {
  requests | /usr/bin/python3 -c 'import json, sys
sys.exit(not any(r["method"] == "GET" and r["path"].startswith("/recordings/")
                 for r in json.load(sys.stdin)))'
}
# The list fills a moment after the search: the double click is repeated until the row plays.
play_first_row() {
  recording_read && return 0
  $driver mouse "$frame" 50001 60 70 double
  await 5 recording_read
}
await 60 play_first_row || fail "the recording was not played"
download_first_record
save=
for _ in $(seq 120); do
  for hwnd in $(visible_dialogs); do $driver text "$hwnd" "$IDC_SAVE_PATH" >/dev/null 2>&1 && { save=$hwnd; break 2; }; done
  sleep 0.25
done
[ -n "$save" ] || fail "playback: no folder question"
$driver settext "$save" "$IDC_SAVE_PATH" "Z:$(echo "$work/dl" | tr / '\\')"
$driver click "$save" 1
wait_for 60 "the download did not start" sh -c "ls '$work/dl'/*.mp4.downloading"

echo "== the platform disables the user: nothing reaches it after its reply, the notice open 30 s"
control fault '{"kind": "code0", "path": "/alarm/getAlarm", "subCode": "-5", "message": "disabled"}'
box=$(find_box_with "此用户已被禁用，请使用其它用户重新登录")
wait_for 30 "the voice session did not end" sh -c "iconv -f GBK -t UTF-8 '$log' | grep -q '语音会话已结束'"
curl -s "$base/standin/voice/log" > "$work/voice_ended.json"
# The scenario: an operator who leaves the notice open. Heartbeats come every 8 s, the tree and
# class timers every 30 and 60 s; none may go out.
sleep 30
import -window root "$out/hostile_forced_logout.png"
requests > "$work/requests.json"
curl -s "$base/standin/voice/log" > "$work/voice.json"
/usr/bin/python3 - "$work/requests.json" "$work/voice.json" "$work/voice_ended.json" <<'PY' || fail "requests after the forced logout"
import json, sys
reqs = json.load(open(sys.argv[1]))
polls = [i for i, r in enumerate(reqs) if r["path"] == "/alarm/getAlarm"]
last = polls[-1]
# The test's own reads of the stand-in's voice log are no client traffic.
after = [r["method"] + " " + r["target"] for r in reqs[last + 1:] if not r["path"].startswith("/standin/")]
assert any(r["path"].startswith("/recordings/") for r in reqs[:last]), "no download before"
assert not after, after
print("no request after the forced-logout reply (%d before it)" % (last + 1))
# The SIP server is the platform's too: no keepalive nor registration once the voice ended.
sip = json.load(open(sys.argv[2]))["data"]["log"]
ended = len(json.load(open(sys.argv[3]))["data"]["log"])
assert any(e["kind"] == "register" and e["result"] == 200 for e in sip[:ended]), "the client never registered"
assert len(sip) == ended, [e["kind"] for e in sip[ended:]]
print("no SIP message after the voice ended (%d before)" % ended)
PY

echo "== the streams held at the forced logout were cut then: the player and the download stopped"
# The recording went on streaming until the process ended. Released now, a stream whose client
# still reads is sent whole.
control release '{}'
streams_ended() {
  requests | /usr/bin/python3 -c 'import json, sys
sys.exit(not all("streamEnd" in r for r in json.load(sys.stdin)
                 if r["method"] == "GET" and r["path"].startswith("/recordings/")))'
}
await 60 streams_ended || fail "the recording streams did not end after their release"
requests | /usr/bin/python3 -c 'import json, sys
reqs = json.load(sys.stdin)
reply = [r for r in reqs if r["path"] == "/alarm/getAlarm"][-1]["time"]
streams = [r for r in reqs if r["method"] == "GET" and r["path"].startswith("/recordings/")]
late = [r["target"] for r in streams if r["streamEndTime"] > reply and r["streamEnd"] != "cut"]
assert len(streams) >= 2, "no player and download streams"
assert not late, "streams still read after the forced logout: %s" % late
print("%d recording streams, none read after the forced logout" % len(streams))' ||
  fail "a recording stream went on after the forced logout"
$driver click "$box" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && fail "the client did not end after the forced logout"

log_reads_as_936() {   # log_reads_as_936 [stopped]: the whole log decodes as 936 (with the stopped download's line)
  iconv -f GBK -t UTF-8 "$log" > "$work/log.txt" || fail "the run log is not 936 text"
  [ -z "${1:-}" ] || grep -q "下载失败错,误信息：下载已停止" "$work/log.txt" || fail "no readable line for the stopped download"
  # UTF-8 Chinese read as 936 turns into such text ("下载" becomes "涓嬭浇").
  ! grep -q "涓嬭浇\|宸插仠" "$work/log.txt" || fail "a UTF-8 text in the 936 log: $(grep '涓嬭浇\|宸插仠' "$work/log.txt")"
}
log_reads_as_936 stopped
/usr/bin/python3 -c 'import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("select userName, status from downloadList").fetchall()
sys.exit(0 if len(rows) == 1 and rows[0][0] == "operator" and rows[0][1] != 2 else 1)' "$folder/lumaris.db" ||
  fail "the download's job was not kept for the user"

echo "== the next login of that user finds the download's job; after an exit the log still reads as 936"
control reset '{}'
control state "{\"recordingsDir\": \"$work/rec\"}"
open_playback
wait_for 30 "the download's job was not restored" sh -c "iconv -f GBK -t UTF-8 '$log' | grep -q '下载列表：恢复 1 个任务'"
$driver syscommand "$frame" 61536
$driver click "$(dialog_with "$IDC_EXIT_CAPTION" " 退出系统" || fail "no exit question")" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && fail "the client did not end"
log_reads_as_936
echo "PASS"
