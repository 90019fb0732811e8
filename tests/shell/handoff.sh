#!/usr/bin/env bash
# The upload hand-off end to end: handoff.sh SOURCE_DIR BUILD_DIR OUT_DIR. A process named
# lumaris.exe starts the agent, the agent dies, the next hand-off brings a new one up and the
# file reaches the stand-in's upload host; the agent deletes it once sent.
source "$1/tools/driver/e2e_lib.sh"
e2e_begin handoff "$@"
start_standin
upload_port=$(curl -s -X POST -d '{}' "$base/__standin/state" |
  /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["uploadPort"])')

mkdir -p "$work/program"
cp "$build/tests/shell/handoff/lumaris.exe" "$build/uploader/plixUpload.exe" "$work/program/"
head -c 200000 /dev/urandom > "$work/通话录音.mp4"
local_path="Z:$(echo "$work/通话录音.mp4" | tr / '\\')"
(cd "$work/program" && exec wine lumaris.exe "$local_path" "http://127.0.0.1:$upload_port/upload/handoff" \
  >"$work/client.out" 2>&1) &
client=$!
for _ in $(seq 600); do
  received=$(curl -s "http://127.0.0.1:$upload_port/__upload/received?key=handoff")
  echo "$received" | grep -q '"complete": true' && break
  sleep 0.2
done
grep -q "posted 1" "$work/client.out" || fail "the hand-off was not posted: $(cat "$work/client.out")"
echo "$received" | grep -q '"complete": true' || fail "nothing complete arrived: $received"
for _ in $(seq 100); do [ -e "$work/通话录音.mp4" ] || break; sleep 0.2; done
[ -e "$work/通话录音.mp4" ] && fail "the agent kept the sent file"
echo "the hand-off reached a restarted agent and was uploaded"
