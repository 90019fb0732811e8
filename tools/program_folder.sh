#!/usr/bin/env bash
# Prepares a program folder of the client: program_folder.sh [--clean] BUILD_DIR FOLDER SERVER_URL
# lumaris.exe and plixUpload.exe side by side (the real modules, so process names are right),
# skin\, voice\ (alarm and ring sounds), log\, the map page (geodemo.html with Leaflet and its
# base map), and Corvane.ini (UTF-8 with BOM, which Wine's
# INI reader needs for the Chinese names) pointing both server entries at SERVER_URL.
# Corvane.ini holds what the operator saved in 设置 and the login's choices: it is written only
# when missing. When the stand-in's address changed since the last preparation, only the server
# entries that still name the old address follow it. --clean first removes everything the
# client keeps in the folder (INI, databases, logs, layout, caches): a first start again.
set -euo pipefail
clean=
if [ "${1:-}" = "--clean" ]; then clean=1; shift; fi
build=$1
folder=$2
server=$3
ini=$folder/Corvane.ini
last=$folder/standin.url   # the address the INI's server entries were last pointed at
if [ -n "$clean" ]; then
  rm -rf "$folder"
fi
mkdir -p "$folder/log" "$folder/voice"
# Hard links where the folder is on the build's disk: a test run makes a dozen folders. A rebuild
# writes new files, so a folder's (or a running client's) program stays as it was.
for exe in program/lumaris.exe uploader/plixUpload.exe; do
  ln -f "$build/$exe" "$folder/${exe#*/}" 2>/dev/null || cp -f "$build/$exe" "$folder/${exe#*/}"
done
rm -rf "$folder/skin"
cp -r "$build/skin" "$folder/skin"
bash "$(dirname "$0")/map/web_folder.sh" "$folder"
/usr/bin/python3 - "$folder/voice" <<'PY'
import math, struct, sys, wave
for name, freq in (("alarm.wav", 880.0), ("ring.wav", 440.0)):
    with wave.open(sys.argv[1] + "/" + name, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * freq * i / 8000)))
                               for i in range(4000)))
PY
if [ -f "$ini" ]; then
  previous=$(cat "$last" 2>/dev/null || true)
  if [ -n "$previous" ] && [ "$previous" != "$server" ]; then
    SERVER="$server" PREVIOUS="$previous" perl -i -pe \
      's/^(ServerAddress=)\Q$ENV{PREVIOUS}\E(\r?)$/$1$ENV{SERVER}$2/' "$ini"
  fi
  echo "$server" > "$last"
  exit 0
fi
# A free SIP port of its own: clients of several folders run side by side (the tests), and a
# port already taken leaves the voice agent without its transport.
sip_port=$(/usr/bin/python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("0.0.0.0", 0))
print(s.getsockname()[1])')
printf '\xef\xbb\xbf' > "$ini"
cat >> "$ini" <<INI
[Sip]
localPort=$sip_port
[Login]
ServerSel=0
AutoLogin=0
SavePassword=0
[Server1]
ServerName=本地平台
ServerAddress=$server
[Server2]
ServerName=备用平台
ServerAddress=$server
[Alarm]
alarmPriority1=一级
alarmPriority2=二级
alarmPriority3=三级
INI
echo "$server" > "$last"
