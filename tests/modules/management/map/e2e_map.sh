#!/usr/bin/env bash
# The map and the supervision report in the real client under Xvfb against the stand-in:
# e2e_map.sh SOURCE_DIR BUILD_DIR OUT_DIR. Own Wine prefix (WINEPREFIX, made by the fixture).
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e_map "$@"
start_standin
make_program_folder
[ -s "$folder/geodemo.html" ] && [ -s "$folder/leaflet/leaflet.js" ] && [ -s "$folder/geodemo_basemap.js" ] \
  || { echo "FAIL: the map page is not in the program folder" >&2; exit 1; }

shot() { still_shot "${LUMARIS_SCREENSHOTS:-$out}/$1.png"; }

printf '\r\n[Device]\r\nchangePollSec=2\r\n' >>"$folder/Corvane.ini"   # device changes fetched every 2 s
start_client
frame=$(log_in_operator)
[ -n "$frame" ] || fail "no main window"
wait_start_module

echo "== the map tab loads geodemo.html and gets the markers"
$driver click "$frame" "$IDC_BAR_MAP"       # hidden for this user; its command still opens it
await 60 sh -c "iconv -f GBK -t UTF-8 '$log' 2>/dev/null | grep -q '^.*json_str = \['" || fail "initMarkerFun was not sent"
log_text | grep -q '"id":"34020000001320000001"' || fail "the camera's marker is not in the sent JSON"
shot map_client   # once the page has drawn its markers

echo "== a device going offline at the stand-in changes its marker on the page"
curl -s -X POST -H 'Content-Type: application/json' -d '{"deviceNum":"34020000001320000001","online":0}' \
  "$base/standin/deviceState" | grep -q '"code": *1' || fail "the stand-in did not take the device state"
await 60 sh -c "iconv -f GBK -t UTF-8 '$log' 2>/dev/null | grep -q '标记 34020000001320000001 状态 3：已更新'" \
  || fail "the offline camera's marker was not updated on the page"
shot map_client_offline   # once the page has redrawn the marker

echo "== the page's 告警 opens the device alarm dialog of its marker"
# After the step above the one green (online) marker is 南后街口's. Its popup's buttons sit
# 37 pixels above it, "告警" centred over it.
read -r vl vt vr vb < <($driver rect "$frame" 4301) || fail "no map view"
read -r fl ft _ < <($driver rect "$frame" 0) || fail "no frame client area"
# green_marker: the centre (mx, my) and size (n) of the green marker on a still picture of the map.
green_marker() {
  still_shot "$out/map_find_marker.png"
  read -r mx my n < <(convert "$out/map_find_marker.png" -crop "$((vr - vl))x$((vb - vt - 60))+$vl+$vt" +repage \
    -depth 8 txt:- | awk -F'[:(),]+' -v ox="$vl" -v oy="$vt" '
      NR > 1 { d = ($4 - 46 < 0 ? 46 - $4 : $4 - 46) + ($5 - 157 < 0 ? 157 - $5 : $5 - 157) + ($6 - 58 < 0 ? 58 - $6 : $6 - 58)
               if (d < 60) { sx += $1; sy += $2; n++ } }
      END { if (n) printf "%d %d %d\n", ox + sx / n, oy + sy / n, n; else print "0 0 0" }')
  [ "${n:-0}" -ge 40 ]
}
await 60 green_marker || fail "no green marker on the map (${n:-0} pixels)"
$driver mouse "$frame" 0 $((mx - fl)) $((my - ft)) || fail "could not click the marker"
# The popup is drawn by the page (no window of its own): wait until the map shows it.
screen_changes "$out/map_find_marker.png" || fail "no popup over the marker"
shot map_marker_popup
$driver mouse "$frame" 0 $((mx - fl + 1)) $((my - ft - 37)) || fail "could not click 告警"
dialog=$($driver find --title "未读警报（南后街口）" --timeout 30000 | cut -d' ' -f1)
[ -n "$dialog" ] || fail "告警 did not open the device alarm dialog"
asked_alarms() { requests | /usr/bin/python3 -c '
import json, sys
sys.exit(0 if any(r["path"] == "/alarm/getAlarm" and "34020000001320000004" in json.dumps(r, ensure_ascii=False)
                  for r in json.load(sys.stdin)) else 1)'; }
await 60 asked_alarms || fail "the dialog did not ask the platform for the device's alarms"
shot map_device_alarm_dialog
$driver close "$dialog"
$driver gone "$dialog" || fail "the device alarm dialog did not close"

echo "== the supervision report with the current token"
$driver click "$frame" "$IDC_BAR_REPORT"
seen_report() { curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
print(sum(1 for r in json.load(sys.stdin) if r["path"] == "/modules/mobrix/supervisionreport" and r["queryArgs"].get("token")))'; }
await 60 sh -c "[ \"\$(curl -s '$base/__standin/requests' | grep -c supervisionreport)\" -ge 1 ]" || fail "no report request"
[ "$(seen_report)" -ge 1 ] || fail "the report request had no token"
shot report_client
token=$(curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
print([r for r in json.load(sys.stdin) if r["path"] == "/modules/mobrix/supervisionreport"][-1]["queryArgs"]["token"])')
grep -a -q -- "$token" "$log" && fail "the token is in the run log"

echo "== no browser outlives the client"
pids=$(log_text | sed -n 's/.*web view: browser \([0-9]*\) started.*/\1/p')
[ -n "$pids" ] || fail "no browser start in the run log"
kill -9 "$client"
for p in $pids; do
  await 60 sh -c "! kill -0 $p 2>/dev/null" || fail "browser $p outlived the client"
done
echo "e2e map ok"
