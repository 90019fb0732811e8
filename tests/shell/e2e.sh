#!/usr/bin/env bash
# End-to-end start-up of the real client under Xvfb against the stand-in, driven by lumdriver:
# e2e.sh SOURCE_DIR BUILD_DIR OUT_DIR. Runs in its own Wine prefix (WINEPREFIX, made by the
# fixture), so named mutexes and process names meet nobody else's.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e "$@"
start_standin
make_program_folder

# Wine shows a process by its DOS path: the agents started from this program folder.
agent_path="Z:$(echo "$folder" | tr / '\\')\\plixUpload.exe"
agents() { ps -eo pid=,args= | AGENT="$agent_path" awk '{pid=$1; $1=""; sub(/^ /, ""); if ($0 == ENVIRON["AGENT"]) print pid}'; }
wait_client() {
  for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || return 0; sleep 0.1; done
  fail "the client did not end"
}
# The exit question: the visible dialog whose caption label says so.
find_exit_question() { dialog_with "$IDC_EXIT_CAPTION" " 退出系统" || fail "no exit question appeared"; }
# Leaves the client as an operator does: the frame's close button, then "确认退出".
exit_client() {
  local frame
  frame=$(find_frame)
  $driver syscommand "$frame" 61536
  $driver click "$(find_exit_question)" 1
  wait_client
}

echo "== the login dialog, filled and skinned"
start_client
dlg=$(login_dialog)
# Read until it holds: under load one read of the combo once came back other than the next.
await 30 text_is "$dlg" "$IDC_LOGIN_SERVER" "本地平台" || fail "server combo: $($driver text "$dlg" "$IDC_LOGIN_SERVER")"
await 30 text_is "$dlg" "$IDC_LOGIN_TENANT" "鼓楼区视频监控平台" || fail "tenant combo: $($driver text "$dlg" "$IDC_LOGIN_TENANT")"
# Nothing remembered: the edit holds no text (it shows its placeholder, never read back).
[ -z "$($driver text "$dlg" "$IDC_LOGIN_USER")" ] || fail "user edit: $($driver text "$dlg" "$IDC_LOGIN_USER")"
still_shot "$out/login_dialog.png"

echo "== a second instance says so and ends"
(cd "$folder" && exec wine lumaris.exe >/dev/null 2>&1) & second=$!
box=$($driver find --title lumaris --timeout 30000 | awk '{print $1}')
[ "$(box_text "$box")" = "已经有相同实例运行" ] || fail "second instance: $(box_text "$box")"
$driver click "$box" 1
for _ in $(seq 300); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second instance did not end"
$driver close "$dlg"
wait_client

echo "== log in with quotes in name and password, remembered"
control reset '{}'
start_client
dlg=$(login_dialog)
set_text "$dlg" "$IDC_LOGIN_USER" "o'brien"
set_text "$dlg" "$IDC_LOGIN_PASSWORD" "Pa'ss\"w0rd"
$driver click "$dlg" "$IDC_LOGIN_SAVE_PASSWORD"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
box=$(find_box_with "是否继续登录")
$driver click "$box" 1
exit_client
grep -q "SavePassword=1" "$folder/Corvane.ini" || fail "SavePassword not kept"
grep -q "ServerSel=0" "$folder/Corvane.ini" || fail "ServerSel not kept"
first_agent=$(agents)
[ -n "$first_agent" ] || fail "no upload agent after the first start: $(ps -eo args= | grep -i plixupload)"

echo "== started with 1: logs in at once with the remembered login"
control reset '{}'
start_client 1
box=$(find_box_with "是否继续登录")
$driver click "$box" 1
exit_client
curl -s "$base/__standin/requests" > "$work/requests.json"
/usr/bin/python3 - "$work/requests.json" "$folder/lumaris.db" <<'PY'
import json, sqlite3, sys
paths = [r["path"] for r in json.load(open(sys.argv[1]))]
want = ["/version/getClientVersion", "/api/tenant/tenantaccount/list", "/s/login",
        "/api/mobrix/userInfo/o'brien"]
seen = [p for p in paths if p in want or p.startswith("/api/mobrix/talkInfo")]
assert seen[:4] == want, seen
db = sqlite3.connect(sys.argv[2])
assert db.execute("select userName, password from userInfo").fetchall() == [("o'brien", 'Pa\'ss"w0rd')]
assert [r[0] for r in db.execute("select name from userKey order by keyId")] == ["group", "view", "poll"]
rows = db.execute("select fileCacheTime, captureCacheTime, networkCacheTime from systemConfig "
                  "where userName=?", ("o'brien",)).fetchall()
assert rows == [(300, 300, 1000)], rows
assert db.execute("select count(*) from alarmConfig").fetchone()[0] == 3
tables = {r[0] for r in db.execute("select name from sqlite_master where type='table'")}
for t in ["userInfo", "userKey", "userGroup", "groupData", "userView", "downloadList", "systemConfig",
          "alarmConfig", "tvWallDraft", "mapDefaultPoint", "ftpDownloadMgr", "gifList"]:
    assert t in tables, t
print("requests and tables ok")
PY

echo "== the voice question answered 取消 ends the start-up, logged out"
# The platform used to keep the session of a start-up that ended after the login.
control reset '{}'
start_client 1
$driver click "$(find_box_with "是否继续登录")" 2
wait_client
curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
paths = [r["path"] for r in json.load(sys.stdin) if not r["path"].startswith("/__")]
assert "/s/login" in paths and paths[-1] == "/logout", paths
print("logged out after the cancelled start-up")' || fail "no logout after the cancelled start-up"

echo "== with a user who has a talk account, the start-up calls come in order"
start_client 0   # the last run left automatic login on
dlg=$(login_dialog)
set_text "$dlg" "$IDC_LOGIN_USER" operator
set_text "$dlg" "$IDC_LOGIN_PASSWORD" "Op@2024"
$driver click "$dlg" "$IDC_LOGIN_BUTTON"
# The talk account registers with the stand-in's SIP server: voice is ready, no question.
frame=$(find_frame)
exit_client
control reset '{}'
start_client 1
frame=$(find_frame)
curl -s "$base/standin/voice/log" | /usr/bin/python3 -c '
import json, sys
log = json.load(sys.stdin)["data"]["log"]
ok = [e for e in log if e["kind"] == "register" and e["result"] == 200]
assert ok and ok[-1]["account"] == "34020000001320000042", log
print("registered with the SIP server")' || fail "the talk account did not register"
curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
paths = [r["path"] for r in json.load(sys.stdin) if not r["path"].startswith("/__")]
want = ["/version/getClientVersion", "/api/tenant/tenantaccount/list", "/s/login",
        "/api/mobrix/userInfo/operator"]
assert paths[:4] == want and paths[4].startswith("/api/mobrix/talkInfo/"), paths
print("start-up calls in order")'

echo "== the main window: maximised, this account's modules, no dialog left open"
[ "$($driver text "$frame" "$IDC_BAR_USER")" = "个人中心（operator）" ] || fail "personal centre: $($driver text "$frame" "$IDC_BAR_USER")"
case "$($driver text "$frame" "$IDC_BAR_VERSION")" in 版本：*) ;; *) fail "version: $($driver text "$frame" "$IDC_BAR_VERSION")" ;; esac
$driver dump "$frame" | awk -F'\t' '$3 == 1 {print $1}' > "$work/shown"
for id in "$IDC_BAR_VIDEO" "$IDC_BAR_PLAYBACK"; do grep -qx "$id" "$work/shown" || fail "button $id not shown"; done
for id in "$IDC_BAR_ALARM" "$IDC_BAR_LOGS" "$IDC_BAR_MAP" "$IDC_BAR_TVWALL" "$IDC_BAR_BUSINESS" "$IDC_BAR_MEDIA"; do grep -qx "$id" "$work/shown" && fail "button $id shown"; done
$driver list | awk -F'\t' '$3 == 1 && $4 == "#32770"' | grep . && fail "a dialog is still open"
still_shot "$out/main_window.png"

echo "== the session: first loads, then heartbeats with the account's id keep coming"
session_seen() {
  curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
reqs = [r for r in json.load(sys.stdin)]
paths = [r["path"] for r in reqs]
beats = [r for r in reqs if r["path"] == "/heartBeat" and "\"accountId\" : 42" in (r.get("body") or "")]
for p in ["/api/mobrix/cameraTree", "/api/mobrix/allTalksInfo", "/device/groupList",
          "/api/mobrix/notOverClassToday", "/subscription/getSubscription"]:
    if p not in paths:
        sys.exit("no " + p)
if len(beats) < 2:
    sys.exit("%d heartbeats" % len(beats))
'
}
for _ in $(seq 120); do session_seen 2>/dev/null && break; sleep 0.25; done
session_seen || fail "the session's calls did not all come"

echo "== the run log: one encoding (code page 936), no password, no whole token"
curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
log = open(sys.argv[1], "rb").read()
tokens = {r["headers"].get("token") for r in json.load(sys.stdin)} - {None, ""}
assert tokens, "no request carried a token"
for t in tokens:   # the login reply and every envelope body used to write it whole
    assert t.encode() not in log, "the token is in the run log"
for secret in (b"Op@2024", b"sip@42"):   # the login password, the talk account'"'"'s SIP password
    assert secret not in log, secret
assert "主窗口：已显示，用户 operator".encode("gbk") in log
for n, line in enumerate(log.split(b"\n"), 1):
    if max(line, default=0) < 0x80:
        continue
    line.decode("gbk")                 # every line is code page 936 ...
    try:                               # ... and none is UTF-8 (Chinese literals used to be)
        line.decode("utf-8")
    except UnicodeDecodeError:
        continue
    raise AssertionError("line %d is UTF-8: %r" % (n, line))
print("run log ok")' "$log" || fail "run log"

echo "== bar buttons and Ctrl with their letters open their modules"
log_text | grep -q "主窗口：已显示" || fail "no main window in the run log"
failed_opens() { log_text 2>/dev/null | grep -c "打开模块 .* 失败" || true; }
before=$(failed_opens)
# Ctrl+J: alarms, whose button is hidden; then the playback button and Ctrl+L. Input is handled
# in order, so once playback has restored its download list the alarms have been asked for.
# (Video browsing, opened by the saved layout, takes Ctrl+D for its command bar.)
$driver ctrlkey "$frame" 0x4A
$driver click "$frame" "$IDC_BAR_PLAYBACK"
$driver ctrlkey "$frame" 0x4C
for _ in $(seq 120); do log_text 2>/dev/null | grep -q "下载列表：恢复" && break; sleep 0.25; done
log_text | grep -q "下载列表：恢复" || fail "recording playback did not open"
[ "$(failed_opens)" -eq "$before" ] || fail "a built module did not open: $(log_text | grep "打开模块")"
kill -0 "$client" 2>/dev/null || fail "the client ended"

echo "== the personal centre's menu opens the settings dialog; saving writes the table and the INI"
$driver click "$frame" "$IDC_BAR_USER"
menu=
for _ in $(seq 120); do
  menu=$($driver list | awk -F'\t' '$3 == 1 && $4 == "#32768" {print $1; exit}')
  [ -n "$menu" ] && break
  sleep 0.25
done
[ -n "$menu" ] || fail "the personal centre's menu did not open"
$driver key "$menu" 0x28     # Down to "设置"
$driver key "$menu" 0x0D     # Enter
settings=$(dialog_with "$IDC_PARAM_FILE_CACHE" 300) || true
[ -n "$settings" ] || fail "no settings dialog from the menu"
set_text "$settings" "$IDC_PARAM_FILE_CACHE" "1,500"
set_text "$settings" "$IDC_PARAM_SIP_PORT" "6688"
$driver click "$settings" 1
$driver gone "$settings" --timeout 30000 || fail "the settings dialog stayed open"
/usr/bin/python3 - "$folder" <<'PY' || fail "settings not saved"
import sqlite3, sys
folder = sys.argv[1]
row = sqlite3.connect(folder + "/lumaris.db").execute(
    "select fileCacheTime from systemConfig where userName='operator'").fetchone()
assert row and row[0] == 1500, row
ini = open(folder + "/Corvane.ini", encoding="utf-8-sig").read()
assert "localPort=6688" in ini.replace(" ", ""), ini
print("settings saved")
PY

echo "== the exit question: cancelled, the client stays"
$driver syscommand "$frame" 61536
$driver click "$(find_exit_question)" 2
$driver close "$frame"             # a close from outside asks the same question
$driver click "$(find_exit_question)" 2
kill -0 "$client" 2>/dev/null || fail "the client ended after cancel"
$driver text "$frame" "$IDC_BAR_USER" >/dev/null || fail "the main window is gone after cancel"

echo "== confirmed: logout, exit steps, and another lumaris.exe of the prefix is left alone"
(cd "$folder" && exec wine lumaris.exe >/dev/null 2>&1) & other=$!
other_box=$($driver find --title lumaris --class "#32770" --timeout 30000 | awk '{print $1}')
[ "$(box_text "$other_box")" = "已经有相同实例运行" ] || fail "other instance: $(box_text "$other_box")"
control reset '{}'
start=$(date +%s)
$driver syscommand "$frame" 61536
$driver click "$(find_exit_question)" 1
wait_client
echo "exit took $(( $(date +%s) - start )) s"
# Static objects outlive Wine's hold on the process: one that still closed a handle there
# crashed every exit after a login.
rc=0; wait "$client" || rc=$?
[ "$rc" = 0 ] || fail "the client's exit ended with code $rc"
kill -0 "$other" 2>/dev/null || fail "the other lumaris.exe was ended"
$driver click "$other_box" 1
for _ in $(seq 300); do kill -0 "$other" 2>/dev/null || break; sleep 0.1; done
# Nothing after the logout: the heartbeat and queued calls used to follow it (10 of 23 exits).
curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
paths = [r["path"] for r in json.load(sys.stdin) if not r["path"].startswith("/__")]
assert "/logout" in paths, paths
after = paths[paths.index("/logout") + 1:]
assert not after, after
print("logout sent, nothing after it")' || fail "requests after the logout at exit"
# The remember box was not ticked: the saved layout is twelve zero blocks again.
/usr/bin/python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); assert d == bytes(12288), len(d)' \
  "$folder/context.bin" || fail "context.bin not reset at exit"

echo "== the upload agent was started afresh: exactly one runs"
[ "$(agents | wc -l)" -eq 1 ] || fail "agents: $(agents | tr '\n' ' ')"
[ "$(agents)" != "$first_agent" ] || fail "the old agent was kept"

echo "== a corrupt lumaris.db is reported"
head -c 4096 /dev/urandom > "$folder/lumaris.db"
start_client
box=$($driver find --title lumaris --timeout 30000 | awk '{print $1}')
[ "$(box_text "$box")" = "初始化本地数据库失败" ] || fail "corrupt db: $(box_text "$box")"
$driver click "$box" 1
wait_client
rm -f "$folder/lumaris.db"

echo "== a forced version asks, and a hostile installer name is refused"
control state '{"clientVersion": {"nversion": "9.0.0.0", "lastForceVer": "9.0.0.0", "filePath": "{base}/files/10/..%5C..%5Cevil.exe"}}'
start_client
box=$($driver find --title "发现新版本" --timeout 30000 | awk '{print $1}')
box_text "$box" | grep -q "当前版本过低" || fail "no mandatory question"
$driver click "$box" 6
$driver gone "$box" --timeout 30000 || fail "the question did not take 是"
box=$($driver find --title lumaris --timeout 30000 | awk '{print $1}')
[ "$(box_text "$box")" = "安装包文件名无效，无法下载" ] || fail "hostile name: $(box_text "$box")"
log_text | grep -q "版本检查：回答 是" || fail "the run log does not tell the question's answer"
$driver click "$box" 1
wait_client
ls "$folder/cache/download/Client" 2>/dev/null | grep -q . && fail "something was downloaded"

echo "== a newer version downloads the installer"
control state '{"clientVersion": {"nversion": "9.0.0.0", "lastForceVer": "1.0.0.0", "filePath": "{base}/files/65536/lumaris_setup.exe"}}'
start_client
box=$($driver find --title "发现新版本" --timeout 30000 | awk '{print $1}')
$driver click "$box" 6
wait_client
[ "$(stat -c %s "$folder/cache/download/Client/lumaris_setup.exe")" = 65536 ] || fail "installer not downloaded"
control state '{"clientVersion": {"nversion": "1.0.0.1", "lastForceVer": "1.0.0.0"}}'

echo "== without Corvane.ini"
rm -f "$folder/Corvane.ini"
start_client
box=$($driver find --title lumaris --timeout 30000 | awk '{print $1}')
[ "$(box_text "$box")" = "缺少配置文件：Corvane.ini" ] || fail "missing ini: $(box_text "$box")"
$driver click "$box" 1
wait_client
echo "all start-up cases passed"
