#!/usr/bin/env bash
# tools/program_folder.sh as tools/run.sh uses it, run after run: program_folder.sh SOURCE_DIR
# BUILD_DIR OUT_DIR. The operator's Corvane.ini (settings, login choices) and the client's
# files survive a new run; a new stand-in address reaches only the entries that named the old
# one; --clean starts from nothing.
set -euo pipefail
src=$1
build=$2
out=$3
work=$(mktemp -d "$out/folder.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prepare() { bash "$src/tools/program_folder.sh" "$@" >/dev/null; }
folder=$work/run
ini=$folder/Corvane.ini
first=http://127.0.0.1:4001
second=http://127.0.0.1:4002

prepare "$build" "$folder" "$first"
[ "$(head -c3 "$ini" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "no BOM"
[ "$(grep -c "^ServerAddress=$first\$" "$ini")" = 2 ] || fail "first INI: $(cat "$ini")"

# What the client writes when the operator saves 设置 and logs in remembering the password,
# and a server the operator typed in for the second entry.
sed -i -e 's/^localPort=.*/localPort=7000/' -e 's/^AutoLogin=0/AutoLogin=1/' \
  -e 's/^SavePassword=0/SavePassword=1/' "$ini"
sed -i "/^\[Server2\]/,/^\[/ s|^ServerAddress=.*|ServerAddress=http://10.1.2.3:8080|" "$ini"
echo "saved by the client" > "$folder/lumaris.db"
echo "last run" > "$folder/log/appRun.log"
cp "$ini" "$work/saved.ini"

# The same stand-in: nothing changes. (Every run used to write the INI anew.)
prepare "$build" "$folder" "$first"
cmp -s "$ini" "$work/saved.ini" || fail "the INI changed: $(diff "$work/saved.ini" "$ini")"
[ "$(cat "$folder/lumaris.db")" = "saved by the client" ] || fail "lumaris.db lost"
[ -f "$folder/lumaris.exe" ] && [ -f "$folder/plixUpload.exe" ] && [ -d "$folder/skin" ] || fail "program files"

# A stand-in on another port: the entry that named the old one follows, the rest stays.
prepare "$build" "$folder" "$second"
sed "s|^ServerAddress=$first\$|ServerAddress=$second|" "$work/saved.ini" > "$work/expected.ini"
cmp -s "$ini" "$work/expected.ini" || fail "after the move: $(diff "$work/expected.ini" "$ini")"
grep -q "^ServerAddress=http://10.1.2.3:8080\$" "$ini" || fail "the typed server was replaced"

# A clean start: the first start's INI and none of the client's files.
prepare --clean "$build" "$folder" "$second"
[ "$(grep -c "^ServerAddress=$second\$" "$ini")" = 2 ] || fail "clean INI: $(cat "$ini")"
grep -q "^localPort=[0-9][0-9]*\$" "$ini" && ! grep -q "^localPort=7000\$" "$ini" &&
  grep -q "^AutoLogin=0\$" "$ini" || fail "clean INI kept settings"
[ ! -e "$folder/lumaris.db" ] || fail "lumaris.db survived the clean start"
[ ! -s "$folder/log/appRun.log" ] || fail "the log survived the clean start"
[ -f "$folder/lumaris.exe" ] || fail "no program after the clean start"

# The programs follow the build: a rebuild writes new files, which the next run brings, while a
# folder made before keeps the programs it was made with.
fake=$work/build
mkdir -p "$fake/program" "$fake/uploader" "$fake/skin"
echo "agent" > "$fake/uploader/plixUpload.exe"
echo "first build" > "$fake/program/lumaris.exe"
prepare "$fake" "$folder" "$second"
prepare "$fake" "$work/other" "$second"
rm "$fake/program/lumaris.exe"
echo "second build" > "$fake/program/lumaris.exe"
prepare "$fake" "$folder" "$second"
[ "$(cat "$folder/lumaris.exe")" = "second build" ] || fail "the folder kept the last build's program"
[ "$(cat "$work/other/lumaris.exe")" = "first build" ] || fail "a rebuild changed a folder made before"
[ "$(cat "$folder/plixUpload.exe")" = "agent" ] || fail "no agent"
echo "program folder ok"
