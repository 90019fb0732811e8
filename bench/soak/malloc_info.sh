#!/usr/bin/env bash
# What glibc's allocator holds in a running process, asked through gdb (malloc_info):
#   malloc_info.sh PID OUT.xml [trim]
# prints one line: the bytes the arenas took from the system, the part of it free inside them
# (freed but held), and large blocks mapped on their own. With "trim", malloc_trim(0) runs first
# (it hands free pages back), so the line shows what trimming leaves. Stops the process for a
# moment; run by hand (bench/soak.sh), never by CI.
set -euo pipefail
pid=$1
out=$2
cmds=()
[ "${3:-}" = trim ] && cmds+=(-ex 'call (int)malloc_trim(0)')
gdb -p "$pid" -batch -nx -q "${cmds[@]}" \
  -ex "set \$f = (void*)fopen(\"$out\", \"w\")" \
  -ex 'call (int)malloc_info(0, $f)' \
  -ex 'call (int)fclose($f)' >/dev/null 2>&1 || { echo "malloc_info: gdb could not attach to $pid"; exit 0; }
# The totals after the last </heap>: the whole process.
awk '/<\/heap>/ {h++} /<heap nr/ {arenas++}
  { if (match($0, /size="[0-9]+"/)) sz = substr($0, RSTART + 6, RLENGTH - 7) }
  h == arenas && /<total type="rest"/ {rest = sz} h == arenas && /<total type="fast"/ {fast = sz}
  h == arenas && /<total type="mmap"/ {mmap = sz} h == arenas && /<system type="current"/ {cur = sz}
  END { printf "malloc: %d arenas, %.1f MB from the system, %.1f MB of it free inside the arenas, %.1f MB in blocks mapped alone\n",
               arenas, cur / 1048576, (rest + fast) / 1048576, mmap / 1048576 }' "$out"
