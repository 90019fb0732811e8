"""A file server for downloads: /files/<bytes>/<name>.

The content is generated, so tests and benchmarks can check every byte without files on
disk: byte i is P[i % 65521] with P[k] = (k * 7919 + (k >> 7) * 31) & 0xFF.
Honours "Range: bytes=N-" and "bytes=N-M" with 206.
Query options play what real file servers do:
  norange=1   ignore Range (answer 200 with the whole file)
  stall=N     a request that starts at byte 0 sends N bytes, then holds the connection
              without sending more until the test releases held requests, then sends the rest
              (ranged requests are served normally, so a resume works)
  headstall=1 the size query (HEAD) is held without an answer
  status=S    answer every request with status S and an HTML error page
  auth=1      require the basic credential kestr:590372 (401 otherwise)
Unknown names (a size that is not a number) answer 404.
"""
import base64
import re

_PERIOD = 65521                      # prime, so the pattern never lines up with chunk sizes
_PATTERN = bytes((k * 7919 + (k >> 7) * 31) & 0xFF for k in range(_PERIOD))
_DOUBLE = _PATTERN * 2
_CHUNK = 65536
_STALL_SECONDS = 120


def content(start, end):
    """Bytes start..end-1 of every generated file, in chunks."""
    pos = start
    while pos < end:
        offset = pos % _PERIOD
        n = min(end - pos, _PERIOD - offset + _PERIOD, _CHUNK)
        yield _DOUBLE[offset:offset + n]
        pos += n


def _error_page(app, status):
    body = "<html><body><h1>%d</h1>请求的文件不可用</body></html>" % status
    return app.Reply(body, status=status, content_type="text/html;charset=UTF-8")


def _stalled(app, stream, after):
    """The first `after` bytes, then silence until the test releases held requests; then the
    rest, so that a client still reading gets its file and one gone is seen to be gone (its
    answer ends "cut"). Never released, the answer ends short."""
    release = app.release
    sent = 0
    held = False
    for chunk in stream:
        if not held and sent + len(chunk) >= after:
            head, chunk = chunk[:after - sent], chunk[after - sent:]
            yield head
            held = True
            if not release.wait(_STALL_SECONDS):
                return
        sent += len(chunk)
        if chunk:
            yield chunk


def serve(app, req):
    if len(req.path_args) != 2 or not req.path_args[0].isdigit():
        return _error_page(app, 404)
    size = int(req.path_args[0])
    q = req.query
    if q.get("status"):
        return _error_page(app, int(q["status"]))
    if q.get("auth") == "1":
        expected = "Basic " + base64.b64encode(b"kestr:590372").decode("ascii")
        if req.header("Authorization") != expected:
            return app.Reply("unauthorized", status=401, content_type="text/plain",
                             headers=[("WWW-Authenticate", 'Basic realm="files"')])
    headers = [("Accept-Ranges", "bytes")]
    kind = "application/octet-stream"
    if req.method == "HEAD":
        if q.get("headstall") == "1":
            app.release.wait(_STALL_SECONDS)
        return app.Reply(b"", content_type=kind, headers=headers, length=size)
    start, end, status = 0, size, 200
    m = re.fullmatch(r"bytes=(\d+)-(\d*)", req.header("Range") or "")
    if m and q.get("norange") != "1":
        start = int(m.group(1))
        end = min(size, int(m.group(2)) + 1) if m.group(2) else size
        if start >= size or start >= end:
            return app.Reply(b"", status=416, content_type=kind,
                             headers=[("Content-Range", "bytes */%d" % size)])
        status = 206
        headers.append(("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size)))
    stream = content(start, end)
    if q.get("stall") and start == 0:
        stream = _stalled(app, stream, int(q["stall"]))
    return app.Reply(b"", status=status, content_type=kind, headers=headers, stream=stream,
                     length=end - start)


def register(app):
    app.prefix_route("GET", "/files", serve)
    app.prefix_route("HEAD", "/files", serve)
