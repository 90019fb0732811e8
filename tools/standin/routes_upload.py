"""Upload host: where the upload agent posts files.

Upload addresses name a file server of their own, so this module runs one beside the platform:
a second listener on 127.0.0.1 whose port is published as app.state["uploadPort"] (read it with
POST /__standin/state {}). It takes multipart POSTs to /upload/<key>[/...], streams the body
(memory stays flat for files of any size), records what arrived and answers what the test
scripted for <key>. Its own control endpoints:

    POST /__upload/script   {"key": K, "answers": ["500", "stall", "200"]}  answers in order;
                            once used up every further upload of K gets "200"
    GET  /__upload/received [?key=K]   the uploads recorded, oldest first
    POST /__upload/reset    forgets scripts and records

Answers: any status code as text ("200", "302", "404", "500", ...; 3xx come with a Location
header), "stall" (reads nothing, never answers, waits for the client to give up) and
"slow:SECONDS" (reads the body evenly over SECONDS, then answers 200).
"""
import base64
import hashlib
import http.server
import json
import select
import threading
import time
import urllib.parse
import zlib

CHUNK = 256 * 1024
KEEP_BYTES = 1024 * 1024     # file parts up to this size are kept whole in the record
STALL_LIMIT_SEC = 600


class Part:
    def __init__(self, headers):
        self.headers = headers
        disposition = headers.get("content-disposition", "")
        self.name = self.filename = None
        for item in disposition.split(";")[1:]:
            key, _, value = item.strip().partition("=")
            value = value.strip()
            if len(value) >= 2 and value[0] == value[-1] == '"':
                value = value[1:-1]
            if key.lower() == "name":
                self.name = value
            elif key.lower() == "filename":
                self.filename = value
        self.size = 0
        self.crc = 0
        self.sha = hashlib.sha256()
        self.kept = bytearray()

    def feed(self, data):
        if not data:
            return
        self.size += len(data)
        self.crc = zlib.crc32(data, self.crc)
        self.sha.update(data)
        if self.kept is not None:
            self.kept = self.kept + data if len(self.kept) + len(data) <= KEEP_BYTES else None

    def record(self):
        return {"name": self.name, "filename": self.filename, "size": self.size,
                "crc32": self.crc, "sha256": self.sha.hexdigest(),
                "contentType": self.headers.get("content-type"),
                "bodyBase64": base64.b64encode(bytes(self.kept)).decode("ascii")
                if self.kept is not None else None}


class MultipartReader:
    """Splits a multipart body fed in pieces into parts, holding at most one chunk."""

    def __init__(self, boundary):
        self.delimiter = b"\r\n--" + boundary
        self.buf = b"\r\n"         # so that the first boundary looks like every other one
        self.state = "preamble"
        self.part = None
        self.parts = []
        self.closed = False        # the closing boundary was seen

    def feed(self, data):
        self.buf += data
        while True:
            if self.state in ("preamble", "data"):
                at = self.buf.find(self.delimiter)
                if at < 0:
                    keep = len(self.delimiter) - 1
                    if self.state == "data" and len(self.buf) > keep:
                        self.part.feed(self.buf[:-keep])
                        self.buf = self.buf[-keep:]
                    return
                if self.state == "data":
                    self.part.feed(self.buf[:at])
                self.buf = self.buf[at + len(self.delimiter):]
                self.state = "after"
            if self.state == "after":
                if len(self.buf) < 2:
                    return
                if self.buf[:2] == b"--":
                    self.closed = True
                    self.state = "epilogue"
                    self.buf = b""
                    return
                self.state = "headers"
            if self.state == "headers":
                end = self.buf.find(b"\r\n\r\n")
                if end < 0:
                    return
                lines = self.buf[:end].decode("utf-8", "replace").split("\r\n")
                headers = {}
                for line in lines:
                    key, _, value = line.partition(":")
                    if key.strip():
                        headers[key.strip().lower()] = value.strip()
                self.part = Part(headers)
                self.parts.append(self.part)
                self.buf = self.buf[end + 4:]
                self.state = "data"
            if self.state == "epilogue":
                self.buf = b""
                return


class UploadHost:
    def __init__(self):
        self.lock = threading.Lock()
        self.scripts = {}      # key -> list of answers still to give
        self.received = []

    def next_answer(self, key):
        with self.lock:
            answers = self.scripts.get(key) or []
            return answers.pop(0) if answers else "200"

    def control(self, handler, what, body):
        if what == "script":
            args = json.loads(body or b"{}")
            with self.lock:
                self.scripts[str(args.get("key", ""))] = [str(a) for a in args.get("answers", [])]
            return {"ok": True}
        if what == "received":
            key = urllib.parse.parse_qs(urllib.parse.urlsplit(handler.path).query).get("key", [None])[0]
            with self.lock:
                return [r for r in self.received if key is None or r["key"] == key]
        if what == "reset":
            with self.lock:
                self.scripts.clear()
                self.received.clear()
            return {"ok": True}
        return None


def wait_for_client_to_leave(handler):
    """Reads and drops whatever arrives until the client closes the connection."""
    sock = handler.connection
    deadline = time.time() + STALL_LIMIT_SEC
    while time.time() < deadline:
        ready, _, _ = select.select([sock], [], [], 0.5)
        if ready:
            try:
                if not sock.recv(CHUNK):
                    return
            except OSError:
                return


def make_handler(host):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"     # answers "Expect: 100-continue" as real servers do
        server_version = "standin-upload/1"

        def log_message(self, fmt, *args):
            pass

        def reply(self, status, body=b"", headers=()):
            try:
                self.send_response(status)
                self.send_header("Content-Type", "application/json;charset=UTF-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Connection", "close")
                for k, v in headers:
                    self.send_header(k, v)
                self.end_headers()
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True

        def do_GET(self):
            self.do_any()

        def do_POST(self):
            self.do_any()

        def do_any(self):
            path = urllib.parse.urlsplit(self.path).path
            length = int(self.headers.get("Content-Length") or 0)
            if path.startswith("/__upload/"):
                body = self.rfile.read(length) if length > 0 else b""
                answer = host.control(self, path[len("/__upload/"):], body)
                if answer is None:
                    return self.reply(404, b'{"error": "unknown control"}')
                return self.reply(200, json.dumps(answer, ensure_ascii=False).encode("utf-8"))
            if self.command != "POST" or not path.startswith("/upload/"):
                return self.reply(404, b'{"error": "not an upload address"}')
            self.upload(urllib.parse.unquote(path[len("/upload/"):]).split("/")[0], length)

        def upload(self, key, length):
            answer = host.next_answer(key)
            record = {"key": key, "path": self.path, "answer": answer, "contentLength": length,
                      "contentType": self.headers.get("Content-Type", ""), "parts": [],
                      "complete": False, "time": time.time()}
            with host.lock:
                host.received.append(record)
            if answer == "stall":
                self.close_connection = True
                return wait_for_client_to_leave(self)
            seconds = float(answer.split(":", 1)[1]) if answer.startswith("slow:") else 0.0
            boundary = self.headers.get_param("boundary", header="Content-Type")
            reader = MultipartReader(boundary.encode("latin-1")) if boundary else None
            got = 0
            started = time.time()
            while got < length:
                data = self.rfile.read1(min(CHUNK, length - got)) if seconds == 0 else \
                    self.rfile.read(min(max(1, int(length / (seconds * 8))), length - got))
                if not data:
                    break
                got += len(data)
                if reader:
                    reader.feed(data)
                if seconds:
                    # Even pace: never a pause long enough to look like a stall.
                    ahead = started + seconds * got / length - time.time()
                    if ahead > 0:
                        time.sleep(ahead)
            with host.lock:
                record["parts"] = [p.record() for p in (reader.parts if reader else [])]
                record["complete"] = got == length and bool(reader and reader.closed)
            if got < length:
                self.close_connection = True
                return
            status = 200 if seconds else int(answer)
            headers = [("Location", "/upload/moved")] if 300 <= status < 400 else []
            self.reply(status, json.dumps({"code": 1 if status == 200 else 0}).encode("utf-8"), headers)

    return Handler


def register(app):
    host = UploadHost()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(host))
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()
    with app.lock:
        app.state["uploadPort"] = server.server_address[1]
