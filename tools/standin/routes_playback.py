"""Recordings that play: real MP4 files from a folder the test names (POST /__standin/state
{"recordingsDir": DIR}), served at /recordings/<name> with Range (206), "?stall=N" or state
{"recordingsStall": N} (N bytes, then held until release: a download that stays under way) and 404 for names the folder lacks. The recent recordings of
data/records_recent*.json (or those of state {"recentRecords": {device: [...]}}), placed back
from the present, join the cloud recording queries while a folder is set (routes_record.py asks
recent_records). Their addresses are UTF-8 with %XX escapes, as the platform gives them."""
import os
import re
import time
import urllib.parse

from routes_files import _stalled

_CHUNK = 65536


def recent_records(app, device):
    """The device's recent recordings with times counted back from now; none without a folder."""
    if not app.state.get("recordingsDir"):
        return []
    now = int(time.time())
    rows = []
    recent = app.state.get("recentRecords") or app.data("records_recent")["recent"]
    for r in recent.get(device, []):
        start, end = now - r["ageStartSec"], now - r["ageStartSec"] + r["lengthSec"]
        rows.append({
            "httpUri": "{base}/recordings/" + urllib.parse.quote(r["file"]),
            "playDataSize": r["size"],
            "playStartTime": time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(start)),
            "playEndTime": time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(end)),
            "snapShotUri": "",
        })
    return rows


def _chunks(path, start, end):
    with open(path, "rb") as f:
        f.seek(start)
        left = end - start
        while left > 0:
            data = f.read(min(_CHUNK, left))
            if not data:
                break
            left -= len(data)
            yield data


def serve(app, req):
    folder = app.state.get("recordingsDir") or ""
    name = os.path.basename(req.path_args[0]) if len(req.path_args) == 1 else ""
    path = os.path.join(folder, name)
    if not folder or not name or not os.path.isfile(path):
        return app.Reply("<html><body>404</body></html>", status=404, content_type="text/html")
    size = os.path.getsize(path)
    kind = "video/mp4"
    if req.method == "HEAD":
        return app.Reply(b"", content_type=kind, length=size)
    start, end, status, headers = 0, size, 200, []
    m = re.fullmatch(r"bytes=(\d+)-(\d*)", req.header("Range") or "")
    if m:
        start = int(m.group(1))
        end = min(size, int(m.group(2)) + 1) if m.group(2) else size
        if start >= size or start >= end:
            return app.Reply(b"", status=416, content_type=kind, headers=[("Content-Range", "bytes */%d" % size)])
        if start > 0 or end < size:
            status = 206
            headers.append(("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size)))
    stream = _chunks(path, start, end)
    stall = req.query.get("stall") or app.state.get("recordingsStall")
    if stall and start == 0:
        stream = _stalled(app, stream, int(stall))
    return app.Reply(b"", status=status, content_type=kind, headers=headers, stream=stream, length=end - start)


def register(app):
    app.prefix_route("GET", "/recordings", serve)
    app.prefix_route("HEAD", "/recordings", serve)
