#!/usr/bin/env bash
# Video browsing end to end: the real client under Xvfb against the stand-in platform and its
# RTSP cameras, driven by lumdriver. e2e.sh SOURCE_DIR BUILD_DIR OUT_DIR; runs in its own Wine
# prefix (WINEPREFIX). Pictures go to OUT_DIR (and docs/screenshots/ when LUMARIS_SCREENSHOTS
# names that folder).
export LUMARIS_TEST_PATROL_MINUTE_MS=5000   # the patrol's minute, shortened
source "$1/tools/driver/e2e_lib.sh"
e2e_begin spyl "$@"
start_standin
make_program_folder

requests_to() { curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
print(sum(1 for r in json.load(sys.stdin) if r["path"] == sys.argv[1]))' "$1"; }
pane_text() { $driver text "$spyl_grid" "$1"; }
log_has() { log_text | grep -q -- "$1"; }
play() { spyl_play "$frame" "$1"; }
# wait_playing WINDOW_ID: the pane shows its play running: the playing text, then the watchdog's
# rate above zero.
wait_playing() {
  for _ in $(seq 120); do
    case "$(pane_text "$1" 2>/dev/null)" in
      "视频播放中...") return 0 ;;
      "0.0(kB/s)") ;;
      *"(kB/s)") return 0 ;;
    esac
    sleep 0.25
  done
  return 1
}
accept_box() {  # accept_box WORDS: the skinned box whose text holds the words, answered OK
  local box
  box=$(find_box_with "$1") || fail "no box saying $1"
  $driver click "$box" 1
}

echo "== log in and open video browsing with Ctrl+S"
start_client
frame=$(log_in_operator)
[ -n "$frame" ] || fail "no main window"
open_video_browsing "$frame"
# The grid exists before the left pages are built; the opening line follows them.
await 30 log_has "\[SPYL\] opened" || fail "no opening line in the run log"

echo "== a camera from the tree plays in window 1"
await 30 spyl_tree_filled || fail "the device tree stayed empty"   # spyl_play waits too
play "东街口大门"
wait_playing 100 || fail "window 1: $(pane_text 100)"
[ "$(requests_to /api/dict/mediaPlay)" -ge 1 ] || fail "no play-address request"
log_has "\[SPYL\]:.*,34020000001320000001,.*,rtsp://127.0.0.1:.*/live/34020000001320000001,Start" ||
  fail "no Start line in the run log"

echo "== four windows from the command bar, a second camera in window 2, moving pictures"
$driver click "$frame" "$IDC_CMDBAR_GRID4"
pane_shown() { $driver dump "$spyl_grid" | awk -F'\t' -v id="$1" '$1 == id && $3 == 1 {f = 1} END {exit !f}'; }
await 20 pane_shown 101 || fail "four windows did not show"
$driver key "$spyl_grid" 39   # right: the selection goes to window 2
play "南后街口"
wait_playing 101 || fail "window 2: $(pane_text 101)"
screen_moves "$work/a.png" "$shots/video_browsing.png" || fail "the pictures do not move"

echo "== snapshot and local recording of window 1 from the pane tool bar"
snapdir=$work/snap
mkdir -p "$snapdir"
winsnap="Z:$(echo "$snapdir" | tr / '\\')\\"
# save_into: the save-folder question, pointed at our folder and confirmed.
save_into() {
  local h=
  for _ in $(seq 120); do
    for d in $(visible_dialogs); do $driver text "$d" "$IDC_SAVE_PATH" >/dev/null 2>&1 && { h=$d; break; }; done
    [ -n "$h" ] && break
    sleep 0.25
  done
  [ -n "$h" ] || fail "no save-folder question"
  $driver settext "$h" "$IDC_SAVE_PATH" "$winsnap"
  $driver click "$h" 1
}
$driver key "$spyl_grid" 38   # up: window 3 -> window 1
$driver click "$spyl_grid" 36
save_into
await 20 sh -c "ls '$snapdir' | grep -q '^东街口大门_[0-9]\{8\}-[0-9]\{6\}-[0-9]\{3\}\.jpg$'" ||
  fail "no snapshot: $(ls "$snapdir")"
file "$snapdir"/*.jpg | grep -q JPEG || fail "the snapshot is no JPEG"
# The snapshot shows in the client's own viewer (the prefix has no picture viewer). It opens
# after the file is written: closed once it is there, a window left over the client would
# take the clicks below.
snapshot_viewer() {
  local d
  for d in $(visible_dialogs); do
    $driver child "$d" "$IDC_IMAGE_FOCUS_CLOSE" >/dev/null 2>&1 && { echo "$d"; return 0; }
  done
  return 1
}
await 30 snapshot_viewer || fail "the snapshot did not show in the viewer"
$driver close "$(snapshot_viewer)"
$driver click "$spyl_grid" 31
save_into
accept_box "前端录像启动成功"
# Stop once the recording holds pictures (its file grows as they come), not after a time.
await 60 sh -c "find '$snapdir' -name '*.mp4' -size +20k | grep -q ." || fail "the recording did not grow"
$driver click "$spyl_grid" 31
accept_box "是否停止录像"
accept_box "前端录像已停止"
mp4=$(ls "$snapdir"/*.mp4 | head -n1)
[ -n "$mp4" ] || fail "no recording"
[ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$mp4")" = h264 ] ||
  fail "ffprobe cannot read $mp4"

echo "== refused: 4 -> 1 while window 2 plays names the window"
$driver click "$frame" "$IDC_CMDBAR_GRID1"
accept_box "请先关闭第2个窗口的视频后再尝试切换分屏模式"

echo "== an offline device and a failing address"
$driver key "$spyl_grid" 40   # down: from window 1 to window 3
play "东街停车场"
spyl_wait_pane 104 "设备已离线" || fail "offline: $(pane_text 104)"
play "文儒坊"
spyl_wait_pane 105 "获取播放地址失败" || fail "failing: $(pane_text 105)"

echo "== stop from the command bar: the tear-down reaches the platform"
teardowns=$(requests_to /api/dict/mediaTeardown)
$driver click "$frame" "$IDC_CMDBAR_CLOSE_ALL"
spyl_wait_pane 100 "视频已关闭" || fail "window 1 after stop: $(pane_text 100)"
torn_down() { [ "$(requests_to /api/dict/mediaTeardown)" -ge $((teardowns + 2)) ]; }
await 20 torn_down || fail "no tear-downs"

echo "== channel search: the find button shows the page, a Chinese keyword finds a camera"
kLeftFind=4004   # the left tab panel's find button
cf_alarm=$($driver child "$frame" "$IDC_CF_ALARM") || fail "video browsing has no channel search page"
cf_page=$($driver parent "$cf_alarm")
left_tab=$($driver parent "$cf_page")
# The search button is shown once the page is the tab panel's current one.
cf_shown() { [ "$($driver dump "$cf_page" | awk -F'\t' -v id="$IDC_CF_SEARCH" '$1 == id {print $3}')" = 1 ]; }
$driver click "$left_tab" "$kLeftFind"
await 20 cf_shown || fail "the find button did not show the channel search page"
$driver settext "$cf_page" "$IDC_CF_KEYWORD" "东街口大门"
$driver click "$cf_page" "$IDC_CF_SEARCH"
still_shot "$shots/video_browsing_channel_search.png"

echo "== channel search: a double click on the result plays the camera"
$driver mouse "$cf_page" "$IDC_CF_LIST" 40 25 double   # the first row
cf_playing() {
  for w in 100 101 104 105; do   # the four windows of the 2 x 2 layout
    case "$(pane_text "$w" 2>/dev/null)" in "视频播放中..." | [1-9]*"(kB/s)") return 0 ;; esac
  done
  return 1
}
await 30 cf_playing || fail "the channel search result did not play: $(pane_text 104)"
$driver click "$frame" "$IDC_CMDBAR_CLOSE_ALL"
$driver click "$cf_page" "$IDC_CF_CLOSE"   # back to the device page

echo "== patrol: the windows fill from the tree and rotate at the interval"
page=$($driver parent "$spyl_tree")
$driver click "$page" "$IDC_SPYL_PATROL_BUTTON"
patrol_line="\[SPYL\] patrol started: [0-9]* devices, 4 windows, every 1 min"
for _ in $(seq 120); do   # a window still in use makes it ask first
  for h in $(visible_dialogs); do
    case "$(box_text "$h" 2>/dev/null)" in *轮测功能要使用所有的播放窗口*) $driver click "$h" 1 ;; esac
  done
  log_has "$patrol_line" && break
  sleep 0.5
done
log_has "$patrol_line" || fail "the patrol did not start"
rotated() { [ "$(log_text | grep -c "\[SPYL\] patrol pass: [1-9]")" -ge 2 ]; }
await 90 rotated || fail "the patrol did not rotate"
still_shot "$shots/video_browsing_patrol.png"
$driver click "$page" "$IDC_SPYL_PATROL_BUTTON"
await 60 log_has "\[SPYL\] patrol stopped" || fail "the patrol did not stop"

echo "== close the client: every player released, the records back"
$driver syscommand "$frame" 61536
$driver click "$(dialog_with "$IDC_EXIT_CAPTION" " 退出系统")" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
iconv -f GBK -t UTF-8 -c "$log" | /usr/bin/python3 -c '
import re, sys
text = sys.stdin.read()
opened = re.findall(r"\[SPYL\] opened, panel records in use (\d+)", text)
closed = re.findall(r"\[SPYL\] closed: (\d+) players released, panel records in use (\d+)", text)
assert opened and closed, "no open/close lines"
assert closed[-1][1] == opened[-1], (opened, closed)
print("records back to", opened[-1], "players released", closed[-1][0])'
echo "video browsing end to end: ok"
