#!/usr/bin/python3
"""Stands in for the browser on the DevTools pipe: commands on fd 3, replies on fd 4, each a JSON
text ended by a NUL byte. Every command is answered at once with {"echo": method}, except
"Test.slow": its reply is held back until the next command comes, then sent before that one's."""
import json
import os

held = []
pending = b""
while True:
    chunk = os.read(3, 65536)
    if not chunk:
        break
    pending += chunk
    while b"\0" in pending:
        text, pending = pending.split(b"\0", 1)
        command = json.loads(text)
        if command.get("method") == "Test.slow":
            held.append(command["id"])
            continue
        replies = [{"id": i, "result": {"echo": "Test.slow"}} for i in held]
        held = []
        replies.append({"id": command["id"], "result": {"echo": command.get("method")}})
        for reply in replies:
            os.write(4, json.dumps(reply).encode() + b"\0")
