#!/usr/bin/env bash
# The map and the supervision report in the real client under Xvfb against the stand-in:
# e2e_map.sh SOURCE_DIR BUILD_DIR OUT_DIR. Own Wine prefix (WINEPREFIX, made by the fixture).
source "$1/tools/driver/e2e_lib.sh"
e2e_begin e2e_map "$@"
start_standin
make_program_folder
[ -s "$folder/geodemo.html" ] && [ -s "$folder/leaflet/leaflet.js" ] && [ -s "$folder/geodemo_basemap.js" ] \
  || { echo "FAIL: the map page is not in the program folder" >&2; exit 1; }

shot() { local dir=${LUMARIS_SCREENSHOTS:-$out}; mkdir -p "$dir"; import -window root "$dir/$1.png"; }
# waits (up to 60 s) until the command succeeds
await() { for _ in $(seq 240); do "$@" && return 0; sleep 0.25; done; return 1; }

printf '\r\n[Device]\r\nchangePollSec=2\r\n' >>"$folder/Corvane.ini"   # device changes fetched every 2 s
start_client
frame=$(log_in_operator)
[ -n "$frame" ] || fail "no main window"
wait_start_module

echo "== the map tab loads geodemo.html and gets the markers"
$driver click "$frame" "$IDC_BAR_MAP"       # hidden for this user; its command still opens it
await sh -c "iconv -f GBK -t UTF-8 '$log' 2>/dev/null | grep -q '^.*json_str = \['" || fail "initMarkerFun was not sent"
log_text | grep -q '"id":"34020000001320000001"' || fail "the camera's marker is not in the sent JSON"
sleep 3   # the page draws its markers
shot map_client

echo "== a device going offline at the stand-in changes its marker on the page"
curl -s -X POST -H 'Content-Type: application/json' -d '{"deviceNum":"34020000001320000001","online":0}' \
  "$base/standin/deviceState" | grep -q '"code": *1' || fail "the stand-in did not take the device state"
await sh -c "iconv -f GBK -t UTF-8 '$log' 2>/dev/null | grep -q '标记 34020000001320000001 状态 3：已更新'" \
  || fail "the offline camera's marker was not updated on the page"
sleep 2   # the page redraws the marker
shot map_client_offline

echo "== the supervision report with the current token"
$driver click "$frame" "$IDC_BAR_REPORT"
seen_report() { curl -s "$base/__standin/requests" | /usr/bin/python3 -c '
import json, sys
print(sum(1 for r in json.load(sys.stdin) if r["path"] == "/modules/mobrix/supervisionreport" and r["queryArgs"].get("token")))'; }
await sh -c "[ \"\$(curl -s '$base/__standin/requests' | grep -c supervisionreport)\" -ge 1 ]" || fail "no report request"
[ "$(seen_report)" -ge 1 ] || fail "the report request had no token"
sleep 3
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
  await sh -c "! kill -0 $p 2>/dev/null" || fail "browser $p outlived the client"
done
echo "e2e map ok"
