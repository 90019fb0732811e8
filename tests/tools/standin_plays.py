#!/usr/bin/python3
"""The stand-in as tools/run.sh starts it plays on a first run: with --recordings the last
hour's recordings of 东街口大门 are counted and listed (media management had none to show), and a
phone user's stream address names a stand-in camera that delivers pictures (a phone call could
not be tried without a fault queued)."""
import json
import os
import subprocess
import sys
import tempfile
import time
import urllib.request

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

SOURCE = sys.argv[1]
CAMERA = "34020000001320000001"
PHONE = "34020000001370000201"


def start(work, *options):
    portfile = os.path.join(work, "port%d" % len(os.listdir(work)))
    proc = subprocess.Popen(["/usr/bin/python3", os.path.join(SOURCE, "tools/standin/server.py"), "--port", "0",
                             "--port-file", portfile, "--exit-with-parent", *options])
    deadline = time.monotonic() + 30
    while not os.path.exists(portfile) and time.monotonic() < deadline:
        time.sleep(0.1)
    with open(portfile) as f:
        return proc, "http://127.0.0.1:%s" % f.read().strip()


def call(base, path, body=None, token=None, method="POST"):
    data = json.dumps(body).encode() if body is not None else None
    req = urllib.request.Request(base + path, data=data, method=method,
                                 headers={"Content-Type": "application/json", **({"token": token} if token else {})})
    with urllib.request.urlopen(req, timeout=30) as reply:
        return json.loads(reply.read())


def stream_address(base, path, token):
    return call(base, path, token=token, method="GET").get("result", {}).get("rtspuri", "")


def log_in(base):
    reply = call(base, "/s/login", {"username": "operator", "password": "Op@2024", "tenant": "tn-lumaris-01"})
    assert reply["code"] == 1, reply
    return reply["token"]


def last_day_count(base, token):
    now = time.time()
    span = {"deviceNum": CAMERA, "startTime": time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(now - 86400)),
            "endTime": time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(now))}
    reply = call(base, "/device/fileQtyQuery", span, token)
    assert reply["code"] == 1, reply
    return reply["result"]


def pictures_arrive(url, deadline=60.0):
    """True once a GStreamer client has received a few dozen RTP packets from the address."""
    seen = [0]
    pipe = Gst.parse_launch(f"rtspsrc location={url} protocols=tcp ! fakesink name=s signal-handoffs=true")
    pipe.get_by_name("s").connect("handoff", lambda *args: seen.__setitem__(0, seen[0] + 1))
    pipe.set_state(Gst.State.PLAYING)
    end = time.monotonic() + deadline
    while seen[0] < 30 and time.monotonic() < end:
        time.sleep(0.1)
    pipe.set_state(Gst.State.NULL)
    return seen[0] >= 30


def ended(pid):
    """True once the process is gone, or a zombie its parent can reap: a killed process's main
    thread shows as a zombie while its other threads are still ending, and until they have, its
    parent's wait finds nothing."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            zombie = f.read().split()[2] == "Z"
        return zombie and os.listdir("/proc/%s/task" % pid) == [str(pid)]
    except FileNotFoundError:
        return True


Gst.init(None)
failed = []
with tempfile.TemporaryDirectory() as work:
    recordings = os.path.join(work, "recordings")
    subprocess.run(["bash", os.path.join(SOURCE, "tools/cameras/make_media.sh"), recordings, "2", "3"], check=True)
    servers = os.path.join(work, "servers")
    os.mkdir(servers)

    plain, base = start(servers)
    token = log_in(base)
    without = last_day_count(base, token)
    plain.terminate()
    plain.wait()

    standin, base = start(servers, "--recordings", recordings)
    token = log_in(base)
    count = last_day_count(base, token)
    if count != without + 3:
        failed.append("the last day holds %d recordings with --recordings, %d without" % (count, without))
    listed = call(base, "/api/dict/storageFindVideorecord?deviceid=%s&pagenum=1&pagesize=50" % CAMERA,
                  token=token, method="GET")
    served = [r for r in listed.get("listInfo", []) if "/recordings/record" in r.get("httpUri", "")]
    if len(served) != 3:
        failed.append("the recording query lists %d served recordings, not 3" % len(served))
    with urllib.request.urlopen(base + "/recordings/record1.mp4", timeout=30) as reply:
        if reply.read(8)[4:8] != b"ftyp":
            failed.append("record1.mp4 is not served as an MP4 file")

    url = stream_address(base, "/api/dict/talkPlay?phoneid=" + PHONE, token)
    if not url.endswith("/live/" + PHONE) or not pictures_arrive(url):
        failed.append("the phone's address %r delivers no pictures" % url)

    # Cameras that ended (a crash) start again with the next address asked for: every camera
    # stayed dark until the stand-in itself was restarted.
    cameras = subprocess.run(["pgrep", "-P", str(standin.pid), "-f", "rtsp_cameras.py"], capture_output=True,
                             text=True).stdout.split()
    if len(cameras) != 1:
        failed.append("the stand-in runs %d camera processes, not 1" % len(cameras))
    else:
        os.kill(int(cameras[0]), 9)
        while not ended(cameras[0]):
            time.sleep(0.1)
        again = stream_address(base, "/api/dict/mediaPlay?deviceid=" + CAMERA, token)
        if not again.endswith("/live/" + CAMERA) or not pictures_arrive(again):
            failed.append("after the cameras ended, the address %r delivers no pictures" % again)
    standin.terminate()
    standin.wait()

for why in failed:
    print("FAIL:", why)
print("stand-in plays: %s" % ("failed" if failed else "ok"))
sys.exit(1 if failed else 0)
