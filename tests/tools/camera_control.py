#!/usr/bin/python3
"""The stand-in cameras obey hang, stop and restart per camera, and leave the other cameras
alone: a GStreamer client counts the packets each camera delivers."""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

SOURCE = sys.argv[1]
Gst.init(None)
cameras = subprocess.Popen(["/usr/bin/python3", os.path.join(SOURCE, "tools/cameras/rtsp_cameras.py"),
                            "--cameras", "live/a,live/b", "--control-stdin", "--exit-with-parent"],
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
port = int(cameras.stdout.readline().split()[1])


class Client:
    def __init__(self, mount):
        self.count = 0
        self.pipe = Gst.parse_launch(f"rtspsrc location=rtsp://127.0.0.1:{port}/{mount} protocols=tcp "
                                     "! fakesink name=s signal-handoffs=true")
        self.pipe.get_by_name("s").connect("handoff", self.on_packet)
        self.pipe.set_state(Gst.State.PLAYING)

    def on_packet(self, *args):
        self.count += 1

    def flowing(self, deadline=20.0):
        """True once packets arrive again within the deadline."""
        end = time.monotonic() + deadline
        start = self.count
        while time.monotonic() < end:
            if self.count > start + 10:
                return True
            time.sleep(0.1)
        return False

    def silent(self, quiet=1.5, deadline=20.0):
        """True once no packet arrives for `quiet` seconds (within the deadline)."""
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            before = self.count
            time.sleep(quiet)
            if self.count == before:
                return True
        return False

    def close(self):
        self.pipe.set_state(Gst.State.NULL)


def command(line):
    cameras.stdin.write(line + "\n")
    cameras.stdin.flush()
    return cameras.stdout.readline().strip()


failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


a, b = Client("live/a"), Client("live/b")
check(a.flowing() and b.flowing(), "both cameras deliver")
check(command("hang live/a") == "OK hang live/a", "hang accepted")
check(a.silent(), "a hung camera delivers nothing")
check(b.flowing(), "the other camera goes on")
check(command("restart live/a") == "OK restart live/a", "restart accepted")
check(a.flowing(), "a restarted camera delivers again on the same connection")
check(command("stop live/a") == "OK stop live/a", "stop accepted")
check(a.silent(), "a stopped camera delivers nothing")
a.close()
check(command("restart live/a") == "OK restart live/a", "restart after stop accepted")
a = Client("live/a")
check(a.flowing(), "a new client of the restarted camera is served")
check(command("hang live/none").startswith("ERR"), "an unknown camera is refused")
a.close()
b.close()
cameras.kill()
sys.exit(1 if failures else 0)
