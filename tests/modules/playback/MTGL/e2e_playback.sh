#!/usr/bin/env bash
# End to end under Xvfb against the stand-in: e2e_playback.sh SOURCE_DIR BUILD_DIR OUT_DIR.
# Media management (Ctrl+K) and recording playback (Ctrl+L): a device's quick search asks the
# count of the last day and the recordings, plays the first one in a window with the ruler
# below, the end of a recording moves to the next; the screenshots go to docs/screenshots.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e "$@"
start_standin
make_program_folder

echo "== three short recordings the stand-in serves"
bash "$src/tools/cameras/make_media.sh" "$work/rec" 6 3
control state "{\"recordingsDir\": \"$work/rec\"}"

log_in() {
  start_client
  frame=$(log_in_operator)
  [ -n "$frame" ] || fail "no main window"
}
echo "== log in"
log_in
wait_for 60 "the device tree did not load" sh -c "curl -s '$base/__standin/requests' | grep -q cameraTree"
wait_start_module

# Its root, district, street and first camera are in: the keys below have nodes to go to.
tree_filled() { [ "$($driver count "$frame" 1055)" -ge 4 ]; }
# Home (the root with its counts), five steps down to 东街口大门 (the root, its district and
# street are expanded; the district's two phone users come before its street), Enter searches.
search_first_camera() {
  $driver ctlkey "$frame" 1055 0x24
  for _ in 1 2 3 4 5; do $driver ctlkey "$frame" 1055 0x28; done
  $driver ctlkey "$frame" 1055 0x0D
  answer_span_dialog
}
# The span dialog ("录像联播") a quick search asks: "2小时" around a quarter of an hour ago, OK.
answer_span_dialog() {
  local span=
  for _ in $(seq 120); do
    for hwnd in $(visible_dialogs); do
      $driver child "$hwnd" 1116 >/dev/null 2>&1 && { span=$hwnd; break 2; }
    done
    sleep 0.25
  done
  [ -n "$span" ] || { fail "no span dialog"; return 1; }
  $driver select "$span" 1116 2
  import -window root "$out/span_dialog.png"
  $driver click "$span" 1
}
played() { log_text | grep -c "^\[LXHF\]:.*,34020000001320000001,.*$1.*,Playing" || true; }

for module in playback media; do
  if [ $module = media ]; then key=0x4B; else key=0x4C; fi
  echo "== $module: open, quick search on a camera, play on the ruler"
  control reset '{}'
  control state "{\"recordingsDir\": \"$work/rec\"}"
  before=$(played record1.mp4)
  $driver ctrlkey "$frame" $key
  wait_for 30 "$module: no device tree" playback_tree_shown
  wait_for 30 "$module: the device tree stayed empty" tree_filled
  search_first_camera
  wait_for 30 "$module: no span search" sh -c "curl -s '$base/__standin/requests' | grep -q storageFindVideorecord"
  wait_for 180 "$module: the first recording did not play" sh -c "[ \$(iconv -f GBK -t UTF-8 '$log' | grep -c 'record1.mp4,Playing') -gt $before ]"
  screen_moves "$work/${module}_1.png" "$work/${module}_2.png" || fail "$module: the picture does not move"
  cp "$work/${module}_2.png" "$out/${module}_playing.png"
  echo "== $module: the end of a recording moves to the next"
  wait_for 180 "$module: the second recording did not follow" sh -c "iconv -f GBK -t UTF-8 '$log' | grep -q 'record2.mp4,Playing'"
  requests | /usr/bin/python3 -c '
import json, sys
reqs = json.load(sys.stdin)
spans = [r for r in reqs if r["path"] == "/api/dict/storageFindVideorecord"]
# The last day is counted with the recording query itself, then the span is searched.
assert len(spans) == 2, spans
assert all(s["queryArgs"]["deviceid"] == "34020000001320000001" for s in spans), spans
assert spans[1]["queryArgs"]["pagenum"] == "1", spans[1]
assert any(r["path"] == "/recordings/record1.mp4" for r in reqs)
print("queries ok")' || fail "$module: queries"
  if [ $module = playback ]; then
    echo "== playback: the span search of the two time fields, page 1 into the record list"
    control reset '{}'
    playback_start_day_back
    $driver click "$frame" 1054
    wait_for 30 "playback: no span search" sh -c "curl -s '$base/__standin/requests' | grep -q storageFindVideorecord"
    requests | /usr/bin/python3 -c '
import datetime, json, sys
spans = [r for r in json.load(sys.stdin) if r["path"] == "/api/dict/storageFindVideorecord"]
assert len(spans) == 1, spans
q = spans[0]["queryArgs"]
assert q["pagenum"] == "1" and q["pagesize"] == "50" and q["deviceid"] == "34020000001320000001", q
# The end field holds the time the page opened, the start 00:00:00 of the day before.
end = datetime.datetime.strptime(q["endtime"], "%Y-%m-%d %H:%M:%S")
assert q["starttime"] == (end - datetime.timedelta(days=1)).strftime("%Y-%m-%d 00:00:00"), q
print("span search ok")' || fail "playback: span search"
    still_shot "$work/playback_span.png"

    echo "== playback: a recording downloads into the chosen folder, equal to the source"
    mkdir -p "$work/dl"
    download_first_record
    save=
    for _ in $(seq 120); do
      for hwnd in $(visible_dialogs); do
        $driver text "$hwnd" "$IDC_SAVE_PATH" >/dev/null 2>&1 && { save=$hwnd; break 2; }
      done
      sleep 0.25
    done
    [ -n "$save" ] || fail "playback: no folder question"
    $driver settext "$save" "$IDC_SAVE_PATH" "Z:$(echo "$work/dl" | tr / '\\')"
    $driver click "$save" 1
    wait_for 60 "playback: the download did not finish" sh -c "ls '$work/dl'/*.mp4 >/dev/null 2>&1"
    got=$(ls "$work/dl"/*.mp4 | head -n1)
    [ "$(sha256sum < "$got")" = "$(sha256sum < "$work/rec/record1.mp4")" ] || fail "playback: the download differs"
    finished() {
      /usr/bin/python3 -c 'import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("select status, ratio from downloadList").fetchall()
sys.exit(0 if rows == [(2, 100.0)] else 1)' "$folder/lumaris.db"
    }
    wait_for 30 "playback: the finished task was not recorded" finished
  fi
done
echo "== a restart of the client restores the download list"
$driver syscommand "$frame" 61536
$driver click "$(dialog_with "$IDC_EXIT_CAPTION" " 退出系统" || fail "no exit question")" 1
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
log_in
$driver ctrlkey "$frame" 0x4C
wait_for 30 "the download list was not restored" sh -c "iconv -f GBK -t UTF-8 '$log' | grep -q '下载列表：恢复 1 个任务，已完成 1 个'"
echo "PASS"
