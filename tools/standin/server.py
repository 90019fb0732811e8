#!/usr/bin/python3
"""Stand-in platform server for tests, benchmarks and local runs.

Listens on 127.0.0.1 only, answers the platform's REST calls from the data files under
data/, records every request it gets and plays scripted faults. Route modules
(routes_*.py next to this file) add the calls; see README.md.

    /usr/bin/python3 tools/standin/server.py --port 0 --port-file /tmp/port
"""
import argparse
import base64
import glob
import http.cookies
import http.server
import importlib.util
import json
import os
import signal
import socket
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
CONTROL = "/__standin/"
BIG_REPLY_BYTES = 131072


def utf8_header(value):
    """A header value as its UTF-8 text (http.server reads the bytes as Latin-1)."""
    try:
        return value.encode("latin-1").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        return value


class Request:
    """One received request as the handlers see it."""

    def __init__(self, method, target, headers, body):
        self.method = method
        self.target = target
        path, _, query = target.partition("?")
        self.raw_path = path
        self.path = urllib.parse.unquote(path)
        self.query_text = query
        self.query = {k: v[-1] for k, v in urllib.parse.parse_qs(query, keep_blank_values=True).items()}
        self.headers = {k: utf8_header(v) for k, v in headers.items()}
        self.cookies = {}
        for line in headers.get_all("Cookie") or []:
            jar = http.cookies.SimpleCookie()
            try:
                jar.load(line)
            except http.cookies.CookieError:
                continue
            self.cookies.update({k: m.value for k, m in jar.items()})
        self.body = body
        self.json = None
        self.form = {}
        text = body.decode("utf-8", "replace")
        try:
            self.json = json.loads(text) if text.strip() else None
        except ValueError:
            self.json = None
        if self.json is None and "=" in text:
            self.form = {k: v[-1] for k, v in urllib.parse.parse_qs(text, keep_blank_values=True).items()}
        self.params = dict(self.form)
        self.params.update(self.query)
        if isinstance(self.json, dict):
            self.params.update(self.json)
        self.path_args = []

    def header(self, name):
        for k, v in self.headers.items():
            if k.lower() == name.lower():
                return v
        return None

    def tokens(self):
        """Every token the request carries: header, address query, form and envelope."""
        found = []
        for t in (self.header("token"), self.query.get("token"), self.form.get("token"),
                  self.json.get("token") if isinstance(self.json, dict) else None):
            if isinstance(t, str) and t:
                found.append(t)
        return found

    def record(self):
        try:
            body_text = self.body.decode("utf-8")
            utf8 = True
        except UnicodeDecodeError:
            body_text = self.body.decode("utf-8", "replace")
            utf8 = False
        return {
            "method": self.method, "target": self.target, "path": self.path, "rawPath": self.raw_path,
            "query": self.query_text, "queryArgs": self.query, "headers": self.headers,
            "cookies": self.cookies, "body": body_text, "bodyUtf8": utf8,
            "bodyBase64": base64.b64encode(self.body).decode("ascii"),
            "json": self.json, "time": time.time(),
        }


class Reply:
    """A reply other than a plain JSON object: any status, bytes and headers."""

    def __init__(self, body=b"", status=200, content_type="application/json;charset=UTF-8",
                 headers=None, stream=None, length=None):
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.status = status
        self.content_type = content_type
        self.headers = headers or []
        self.stream = stream      # an iterable of byte chunks sent instead of body (large files)
        self.length = length      # the Content-Length of a stream


def ok(**fields):
    """The platform's success envelope with extra top-level keys."""
    reply = {"code": 1, "returnCode": "0", "msg": "成功", "subCode": "", "subMsg": ""}
    reply.update(fields)
    return reply


def fail(msg, sub_code="", code=0):
    return {"code": code, "returnCode": "-1", "msg": msg, "subCode": sub_code, "subMsg": msg}


class App:
    """Route table, data, sessions, the request record and the fault script."""

    def __init__(self, data_dir):
        self.data_dir = data_dir
        self.lock = threading.Lock()
        self.routes = {}          # (method or "*", path) -> (handler, options)
        self.prefix_routes = []   # (method or "*", prefix, handler, options)
        self.requests = []
        self.faults = []
        self.release = threading.Event()
        self.tokens = set()
        self.sessions = {}
        self.state = {}           # free storage for route modules
        self.escape_all = False
        self.ok = ok
        self.fail = fail
        self.Reply = Reply

    # -- what route modules call -------------------------------------------------------
    def route(self, method, path, handler, auth=False):
        """handler(app, req) -> dict (sent as JSON), (dict, [(header, value)]) or Reply.
        auth: the call needs a token that a login handed out (header, query or envelope)."""
        self.routes[(method.upper(), path)] = (handler, {"auth": auth})

    def prefix_route(self, method, prefix, handler, auth=False):
        """Matches every path under prefix; req.path_args holds the rest split at "/"."""
        self.prefix_routes.append((method.upper(), prefix, handler, {"auth": auth}))

    def data(self, area):
        """Merges data/<area>*.json (objects merged key by key, lists concatenated)."""
        merged = None
        for name in sorted(glob.glob(os.path.join(self.data_dir, area + "*.json"))):
            with open(name, encoding="utf-8") as f:
                part = json.load(f)
            if merged is None:
                merged = part
            elif isinstance(merged, dict) and isinstance(part, dict):
                for k, v in part.items():
                    if isinstance(v, list) and isinstance(merged.get(k), list):
                        merged[k] = merged[k] + v
                    else:
                        merged[k] = v
            elif isinstance(merged, list) and isinstance(part, list):
                merged = merged + part
        return merged

    def new_session(self):
        token = base64.b32encode(os.urandom(15)).decode("ascii").lower()
        session = base64.b32encode(os.urandom(10)).decode("ascii")
        with self.lock:
            self.tokens.add(token)
            self.sessions[session] = token
        return token, session

    def token_ok(self, req):
        with self.lock:
            return any(t in self.tokens for t in req.tokens())

    # -- dispatch ------------------------------------------------------------------------
    def find(self, req):
        hit = self.routes.get((req.method, req.path)) or self.routes.get(("*", req.path))
        if hit:
            return hit
        best = None
        for method, prefix, handler, opts in self.prefix_routes:
            if method in (req.method, "*") and (req.path == prefix or req.path.startswith(prefix + "/")):
                if best is None or len(prefix) > len(best[0]):
                    best = (prefix, handler, opts)
        if best:
            rest = req.path[len(best[0]):].strip("/")
            req.path_args = [urllib.parse.unquote(p) for p in rest.split("/")] if rest else []
            return best[1], best[2]
        return None

    def answer(self, req):
        hit = self.find(req)
        if not hit:
            return fail("未知接口 " + req.path, "404")
        handler, opts = hit
        if opts["auth"] and not self.token_ok(req):
            return fail("登录已失效，请重新登录", "98")
        return handler(self, req)

    def take_fault(self, path):
        with self.lock:
            for f in self.faults:
                if f.get("path", "*") in ("*", path):
                    if f.get("skip", 0) > 0:     # this many requests pass untouched first
                        f["skip"] -= 1
                        return None
                    if f.get("count", 1) > 0:
                        f["count"] = f.get("count", 1) - 1
                    if f.get("count", 1) == 0:
                        self.faults.remove(f)
                    return dict(f)
        return None


def encode(reply, escape):
    if isinstance(reply, Reply):
        return reply
    return Reply(json.dumps(reply, ensure_ascii=escape))


def fault_token(fault):
    """The token a "token" fault hands out: its text, or length characters of it."""
    text = fault.get("token", "t")
    length = fault.get("length")
    if length is None:
        return text
    return (text * (int(length) // max(len(text), 1) + 1))[:int(length)]


def with_markup(value, markup, key=""):
    """The reply with markup put in front of every text under a key naming a name or a text."""
    if isinstance(value, dict):
        return {k: with_markup(v, markup, k) for k, v in value.items()}
    if isinstance(value, list):
        return [with_markup(v, markup, key) for v in value]
    if isinstance(value, str) and any(w in key.lower() for w in ("name", "text", "title", "content")):
        return markup + value
    return value


def duplicate_key(body, fault):
    """The JSON object text with the key given once more at its end (last value differs)."""
    text = body.decode("utf-8").rstrip()
    extra = "%s: %s" % (json.dumps(fault.get("key", "code")), json.dumps(fault.get("value", 1)))
    return (text[:-1] + ", " + extra + "}").encode("utf-8")


def redirect(fault, req):
    """A redirect to location, or to the same target on 127.0.0.1:port."""
    location = fault.get("location") or "http://127.0.0.1:%d%s" % (int(fault["port"]), req.target)
    return Reply("", status=int(fault.get("status", 307)), content_type="text/plain",
                 headers=[("Location", location)])


def make_handler(app):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"
        server_version = "standin/1"

        def log_message(self, fmt, *args):
            pass

        def do_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
            if self.path.startswith(CONTROL):
                return self.send(self.control(body))
            req = Request(self.command, self.path, self.headers, body)
            self.record = req.record()
            with app.lock:
                app.requests.append(self.record)
            fault = app.take_fault(req.path) or {}
            kind = fault.get("kind")
            if kind == "close":
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            if kind == "hang":
                app.release.wait(fault.get("seconds", 300))
                self.close_connection = True
                return
            if kind == "delay":
                time.sleep(float(fault.get("seconds", 1)))
            if kind == "nonjson":
                return self.send(Reply(fault.get("text", "<html>502 Bad Gateway</html>"),
                                       content_type="text/html"))
            if kind == "code0":
                return self.send(encode(fail(fault.get("message", "操作失败"), fault.get("subCode", "")),
                                        app.escape_all))
            if kind == "reply":
                return self.send(encode(fault.get("reply", {}), fault.get("escape", app.escape_all)))
            if kind == "redirect":
                return self.send(redirect(fault, req))
            try:
                reply = app.answer(req)
            except Exception as e:  # a broken route module must not kill the server
                reply = fail("stand-in route failed: %s" % e, "500")
            headers = []
            if isinstance(reply, tuple):
                reply, headers = reply
            if kind == "big" and isinstance(reply, dict):
                reply = dict(reply)
                filler = fault.get("filler", "中文填充")
                size = int(fault.get("bytes", BIG_REPLY_BYTES + 4096))
                reply["padding"] = filler * (size // len(filler.encode("utf-8")) + 1)
            if kind == "token" and isinstance(reply, dict) and "token" in reply:
                reply = dict(reply, token=fault_token(fault))
                with app.lock:
                    app.tokens.add(reply["token"])  # later calls with it are let in
            if kind == "markup" and isinstance(reply, dict):
                reply = with_markup(reply, fault.get("markup", "<img src=x onerror=alert(1)>"))
            if kind == "badtoken" and isinstance(reply, dict) and "token" in reply:
                reply = dict(reply)
                if "value" in fault:
                    reply["token"] = fault["value"]
                else:
                    del reply["token"]
            escape = True if kind == "escape" else fault.get("escape", app.escape_all)
            reply = encode(reply, escape)
            if kind == "dupkey":
                reply.body = duplicate_key(reply.body, fault)
            reply.headers = reply.headers + headers
            if kind == "late":   # done (and recorded by its route), but the answer comes late
                time.sleep(float(fault.get("seconds", 1)))
            self.send(reply)

        def control(self, body):
            what = self.path[len(CONTROL):].partition("?")[0]
            try:
                args = json.loads(body.decode("utf-8")) if body.strip() else {}
            except ValueError:
                return Reply(json.dumps({"error": "body is not JSON"}), status=400)
            with app.lock:
                if what == "requests":
                    return Reply(json.dumps(app.requests, ensure_ascii=False))
                if what == "reset":
                    app.requests.clear()
                    app.faults.clear()
                    app.escape_all = bool(args.get("escape", False))
                    app.release.set()
                    app.release = threading.Event()
                    return Reply(json.dumps({"ok": True}))
                if what == "fault":
                    faults = args if isinstance(args, list) else [args]
                    app.faults.extend(faults)
                    return Reply(json.dumps({"ok": True, "faults": len(app.faults)}))
                if what == "release":
                    app.release.set()
                    app.release = threading.Event()
                    return Reply(json.dumps({"ok": True}))
                if what == "state":
                    app.state.update(args)
                    return Reply(json.dumps(app.state, ensure_ascii=False, default=str))
            return Reply(json.dumps({"error": "unknown control " + what}), status=404)

        def send(self, reply):
            try:
                self.send_response(reply.status)
                self.send_header("Content-Type", reply.content_type)
                length = reply.length if reply.length is not None else len(reply.body)
                if length >= 0:
                    self.send_header("Content-Length", str(length))
                for k, v in reply.headers:
                    self.send_header(k, v)
                self.end_headers()
                if self.command == "HEAD":
                    return
                if reply.stream is None:
                    self.wfile.write(reply.body)
                    return
                for chunk in reply.stream:
                    self.wfile.write(chunk)
                self.stream_ended("whole")
            except (BrokenPipeError, ConnectionResetError):
                self.stream_ended("cut")

        def stream_ended(self, how):
            """A streamed answer's end in its request's record: "whole", or "cut" when the
            client closed the connection first (a player or download that stopped)."""
            record = getattr(self, "record", None)
            if record is not None:
                with app.lock:
                    record["streamEnd"] = how
                    record["streamEndTime"] = time.time()

        do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_any

    return Handler


def load_routes(app, folder):
    for name in sorted(glob.glob(os.path.join(folder, "routes_*.py"))):
        mod_name = "standin_" + os.path.splitext(os.path.basename(name))[0]
        module_source = importlib.util.spec_from_file_location(mod_name, name)
        module = importlib.util.module_from_spec(module_source)
        module_source.loader.exec_module(module)
        module.register(app)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--data", default=os.path.join(HERE, "data"))
    parser.add_argument("--port-file", help="the chosen port is written here once listening")
    parser.add_argument("--exit-with-parent", action="store_true",
                        help="end when the process that started the server ends")
    parser.add_argument("--escape", action="store_true", help="send non-ASCII text as \\u escapes")
    parser.add_argument("--recordings", help="a folder of MP4 recordings served from the start "
                        "(tools/cameras/make_media.sh makes them), as POST /__standin/state recordingsDir")
    args = parser.parse_args()

    app = App(os.path.abspath(args.data))
    app.escape_all = args.escape
    if args.recordings:
        app.state["recordingsDir"] = os.path.abspath(args.recordings)
    load_routes(app, HERE)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(app))
    server.daemon_threads = True
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.port_file)
    else:
        print("standin listening on http://127.0.0.1:%d" % port, flush=True)

    def stop(*_):
        app.release.set()
        threading.Thread(target=server.shutdown, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.exit_with_parent:
        parent = os.getppid()

        def watch():
            while os.getppid() == parent:
                time.sleep(0.5)
            stop()
        threading.Thread(target=watch, daemon=True).start()
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
