#!/usr/bin/env bash
# The pending talk-storage scan against the real agent, killed and giving up:
# talk_scan.sh SOURCE_DIR BUILD_DIR OUT_DIR. A process named lumaris.exe scans a storage root
# as the client does and hands every unsent file to plixUpload.exe. Nothing may be lost:
#   - a call's .wav whose .mp4 was already delivered,
#   - files handed to an agent killed right after (a new agent must be started and given them),
#   - a job the running agent gave up on (handed again later).
source "$1/tools/driver/e2e_lib.sh"
e2e_begin talk_scan "$@"
start_standin
upload=http://127.0.0.1:$(curl -s -X POST -d '{}' "$base/__standin/state" |
  /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["uploadPort"])')

script() {   # script KEY ANSWER... : the upload host's answers for KEY, in order
  local key=$1; shift
  /usr/bin/python3 -c 'import json,sys; print(json.dumps({"key": sys.argv[1], "answers": sys.argv[2:]}))' \
    "$key" "$@" | curl -s -X POST --data-binary @- "$upload/__upload/script" >/dev/null
}
delivered() {   # delivered KEY: how many uploads of KEY arrived whole and were stored
  curl -s "$upload/__upload/received?key=$1" | /usr/bin/python3 -c \
    'import json,sys; print(sum(1 for r in json.load(sys.stdin) if r["complete"] and r["answer"] == "200"))'
}
answered() {   # answered KEY: how many uploads of KEY were answered at all
  curl -s "$upload/__upload/received?key=$1" | /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))'
}
storage() {    # storage NAME EXT... : a finished storage folder holding those files
  local dir=$root/$1 ext; mkdir -p "$dir"; shift
  printf '1\nmp4:recorded\nwav:recorded\n' >"$dir/task"
  for ext in "$@"; do head -c 100000 /dev/urandom >"$dir/$(basename "$dir").$ext"; done
}
wait_until() {   # wait_until SECONDS COMMAND...: polls COMMAND until it succeeds
  local until=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -lt $until ] || return 1; sleep 0.2; done
}
at_least() { [ "$($1 "$2")" -ge "$3" ]; }

root=$work/upload
mkdir -p "$root" "$work/program"
cp "$build/tests/shell/talkscan/lumaris.exe" "$build/uploader/plixUpload.exe" "$work/program/"
storage 2026-12-13_100000 wav          # its .mp4 was delivered before
storage 2026-12-13_110000 mp4 wav      # handed, then the agent is killed
script 2026-12-13_110000.mp4 stall 200 # keeps the first agent busy with it until the kill
win_root="Z:$(echo "$root" | tr / '\\')"
export PLIXUPLOAD_TEST_TIMING=0,0,5,3
(cd "$work/program" && exec wine lumaris.exe "$win_root" "$upload/upload/" 300 4000 >"$work/client.out" 2>&1) &
client=$!

wait_until 60 grep -q "handed .*2026-12-13_110000.mp4" "$work/client.out" ||
  fail "the scan handed nothing: $(cat "$work/client.out")"
first_agent=$(grep -m1 '^agent ' "$work/client.out" | cut -d' ' -f2)
[ -n "$first_agent" ] || fail "no agent id: $(cat "$work/client.out")"
wine taskkill /F /PID "$first_agent" >/dev/null 2>&1 || fail "agent $first_agent could not be killed"

wait_until 120 at_least delivered 2026-12-13_100000.wav 1 || fail "the .wav of a delivered .mp4 never arrived"
wait_until 120 at_least delivered 2026-12-13_110000.mp4 1 || fail "the file of the killed agent never arrived"
wait_until 120 at_least delivered 2026-12-13_110000.wav 1 || fail "the .wav of the killed agent never arrived"
[ "$(grep -c '^agent ' "$work/client.out")" -ge 2 ] || fail "no new agent was started: $(cat "$work/client.out")"

# A job the running agent gives up on (60 refusals, no waits in this timing) goes again later.
refusals=(); for _ in $(seq 60); do refusals+=(500); done
script 2026-12-13_120000.mp4 "${refusals[@]}" 200
agents_before=$(grep -c '^agent ' "$work/client.out")
storage 2026-12-13_120000 mp4
wait_until 60 at_least answered 2026-12-13_120000.mp4 60 || fail "the agent did not try the job"
wait_until 120 at_least delivered 2026-12-13_120000.mp4 1 ||
  fail "the job given up on was never handed again ($(answered 2026-12-13_120000.mp4) answers)"
[ "$(grep -c '^agent ' "$work/client.out")" -eq "$agents_before" ] ||
  fail "the agent changed: the retry did not come from the scan"
[ "$(grep -c 'handed .*2026-12-13_120000.mp4' "$work/client.out")" -ge 2 ] || fail "handed only once"
for f in 2026-12-13_100000/2026-12-13_100000.wav 2026-12-13_110000/2026-12-13_110000.mp4 \
         2026-12-13_110000/2026-12-13_110000.wav 2026-12-13_120000/2026-12-13_120000.mp4; do
  wait_until 30 test ! -e "$root/$f" || fail "the agent kept the sent $f"
done
echo "every talk file reached the upload host: after its .mp4, after a killed agent, after giving up"
