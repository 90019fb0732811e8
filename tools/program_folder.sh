#!/usr/bin/env bash
# Prepares a program folder of the client: program_folder.sh BUILD_DIR FOLDER SERVER_URL
# lumaris.exe and plixUpload.exe side by side (the real modules, so process names are right),
# skin\, voice\ (alarm and ring sounds), log\, and Corvane.ini (UTF-8 with BOM, which Wine's
# INI reader needs for the Chinese names) pointing both server entries at SERVER_URL.
set -euo pipefail
build=$1
folder=$2
server=$3
mkdir -p "$folder/log" "$folder/voice"
cp -f "$build/program/lumaris.exe" "$folder/lumaris.exe"
cp -f "$build/uploader/plixUpload.exe" "$folder/plixUpload.exe"
rm -rf "$folder/skin"
cp -r "$build/skin" "$folder/skin"
/usr/bin/python3 - "$folder/voice" <<'PY'
import math, struct, sys, wave
for name, freq in (("alarm.wav", 880.0), ("ring.wav", 440.0)):
    with wave.open(sys.argv[1] + "/" + name, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
        w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * freq * i / 8000)))
                               for i in range(4000)))
PY
printf '\xef\xbb\xbf' > "$folder/Corvane.ini"
cat >> "$folder/Corvane.ini" <<INI
[Sip]
localPort=6677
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
